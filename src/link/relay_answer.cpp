/*
 * Builds the relay login datagram and reads the relay's fixed-layout answer into a status, the
 * card's dotted IPv4 address and its port, then maps the status to the text shown. RelayLogin
 * sends the first and passes each received datagram to the second.
 */
#include "link/relay_answer.h"

#include "platform/gbk.h"

namespace cardlink {

std::string RelayLoginDatagram(const std::string& user, const std::string& password,
                               const std::string& boundCard) {
    // Each part is converted to GBK on its own and joined with colons, so the length the caller
    // compares with kRelayDatagramLimit is counted in GBK bytes.
    return platform::ToGbk(user) + ":" + platform::ToGbk(password) + ":" +
           platform::ToGbk(boundCard);
}

std::optional<RelayAnswer> ParseRelayAnswer(std::span<const uint8_t> datagram) {
    // Longer datagrams are read only up to byte 8; byte 6 is never looked at.
    if (datagram.size() < kRelayAnswerSize) return std::nullopt;
    RelayAnswer answer;
    if (datagram[0] == '0' || datagram[1] == 'k') {
        answer.status = RelayStatus::Success;
        answer.cardAddress = std::to_string(datagram[2]) + "." + std::to_string(datagram[3]) + "." +
                             std::to_string(datagram[4]) + "." + std::to_string(datagram[5]);
        answer.cardPort = static_cast<uint16_t>(datagram[7] | (datagram[8] << 8));
    } else if (datagram[0] == 'n' || datagram[1] == '0') {
        answer.status = RelayStatus::CardOffline;
    }
    // A datagram matching neither test still yields an answer, with the default BadCredentials
    // status and an empty endpoint.
    return answer;
}

const char* RelayAnswerMessage(RelayStatus status) {
    switch (status) {
        case RelayStatus::Success:
            return kRelayLoginSucceeded;
        case RelayStatus::CardOffline:
            return kRelayCardOffline;
        case RelayStatus::BadCredentials:
            break;
    }
    // BadCredentials, and any value outside the enum, fall through to the refusal text.
    return kRelayBadCredentials;
}

}  // namespace cardlink
