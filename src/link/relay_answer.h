#pragma once
// The relay server's side of a "KNW" link: the login datagram the program
// sends and the answer that tells where the card is reachable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cardlink {

inline constexpr uint16_t kRelayServerPort = 8453;
inline constexpr uint16_t kRelayLocalPort = 4321;
// Neither the login nor an answer is longer than this.
inline constexpr size_t kRelayDatagramLimit = 100;
// Status bytes, the card's address and its port: what an answer must hold.
inline constexpr size_t kRelayAnswerSize = 9;

inline constexpr char kRelayLoginSucceeded[] = "登陆成功!";
inline constexpr char kRelayCardOffline[] = "控制卡不在线,请确认控制卡网络参数是否正确!";
inline constexpr char kRelayBadCredentials[] = "用户名或密码错误!";
inline constexpr char kRelayTimeout[] = "通讯超时!";
inline constexpr char kRelayHostMissing[] =
    "没有设置中转服务器地址(vorlenta.ini 的 [link] relay_host)!";
inline constexpr char kRelayHostUnresolved[] = "无法解析中转服务器地址!";
inline constexpr char kRelayLoginTooLong[] = "用户名、密码和绑定的控制卡合计超过100字节!";

// USER ":" USER_MM ":" BD, in GBK, nothing else. The caller refuses a
// datagram longer than kRelayDatagramLimit.
std::string RelayLoginDatagram(const std::string& user, const std::string& password,
                               const std::string& boundCard);

enum class RelayStatus { Success, CardOffline, BadCredentials };

struct RelayAnswer {
    RelayStatus status = RelayStatus::BadCredentials;
    std::string cardAddress;  // dotted, on success only
    uint16_t cardPort = 0;    // on success only
};

// Success when byte 0 is "0" or byte 1 is "k"; else the card is offline when
// byte 0 is "n" or byte 1 is "0"; else the user or password was refused.
// Bytes 2-5 are the card's address, 7-8 its port (little-endian). None when
// the datagram is shorter than kRelayAnswerSize.
std::optional<RelayAnswer> ParseRelayAnswer(std::span<const uint8_t> datagram);

// The text shown for an answer.
const char* RelayAnswerMessage(RelayStatus status);

}  // namespace cardlink
