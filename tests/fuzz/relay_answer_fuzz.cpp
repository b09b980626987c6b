// Any datagram as the relay server's answer: it is refused when too short,
// and a success names exactly the address in bytes 2-5 and the port in
// bytes 7-8 that the datagram carries.
#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "fuzz_check.h"
#include "link/relay_answer.h"

using fuzzcheck::Check;
using namespace cardlink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> datagram(data, size);
    const auto answer = ParseRelayAnswer(datagram);
    Check(answer.has_value() == (size >= kRelayAnswerSize));
    if (!answer) return 0;

    const bool success = data[0] == '0' || data[1] == 'k';
    const bool offline = !success && (data[0] == 'n' || data[1] == '0');
    const RelayStatus expected = success   ? RelayStatus::Success
                                 : offline ? RelayStatus::CardOffline
                                           : RelayStatus::BadCredentials;
    Check(answer->status == expected);
    const char* message = RelayAnswerMessage(answer->status);
    Check(message != nullptr && std::strlen(message) > 0);
    if (!success) {
        Check(answer->cardAddress.empty() && answer->cardPort == 0);
        return 0;
    }
    in_addr address{};
    Check(inet_pton(AF_INET, answer->cardAddress.c_str(), &address) == 1);
    Check(std::memcmp(&address.s_addr, data + 2, 4) == 0);
    Check(answer->cardPort == static_cast<uint16_t>(data[7] | data[8] << 8));
    return 0;
}
