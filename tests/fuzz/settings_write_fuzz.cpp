// 加载设置 against a card whose answers come from the input
// (scripted_card.h): connect, the settings block (06) while the card says its
// flash write or erase failed, then the end command. Properties: the command
// ends with exactly one of its messages; it says "加载成功!" only when the
// card sent "写flash成功" for the block (no reply carries a command number, so
// one that crossed into a later wait counts too); on the wire go one or two
// connects, then the block (at most three times, each carrying exactly the
// block) and one end command, and nothing after a connect that failed.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "link/card_session.h"
#include "link/messages.h"
#include "link/settings_exchange.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;
using namespace scriptedcard;

void CheckWire(const FakeLink& link, const SettingsBlock& block, bool connectedOnce) {
    const std::vector<uint8_t> codes = SentCodes(link);
    const size_t connects = RunOf(codes, 0, 0x01);
    Check(connects >= 1 && connects <= 2);
    if (!connectedOnce) {
        Check(codes.size() == connects);
        return;
    }
    const size_t writes = RunOf(codes, connects, 0x06);
    Check(writes >= 1 && writes <= 3);
    Check(codes.size() == connects + writes + 1 && codes.back() == 0x02);
    for (size_t i = connects; i < connects + writes; ++i) {
        const auto& frame = link.Sent()[i];
        Check(frame.size() == kFullFrameSize);
        Check(std::equal(block.begin(), block.end(), frame.begin() + kHeaderSize));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SettingsBlock block;
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + data[0]);
    Script script(data + 1, size - 1);
    ScriptedCommand command(script);
    const CardLog& log = command.log;
    FakeLink& link = command.link;
    uint8_t connected = 7;
    const CardCommandResult result = WriteCardSettingsBlock(link, command.frame, connected, block);

    const std::vector<std::string> messages{"加载成功!", "加载失败!", kConnectFailed, kSendFailed};
    Check(std::count(messages.begin(), messages.end(), result.message) == 1);
    Check(result.ok == (result.message == "加载成功!"));
    if (result.ok) {
        Check(CardSentFor(log, 0x06, Reply::SettingsWritten));
        // The card's text as it sent it, which may run on after the compared bytes.
        Check(result.reply.starts_with("写flash成功"));
    }
    const bool connectedOnce = result.message != kConnectFailed;
    if (connectedOnce)
        Check(CardSentFor(log, 0x01, Reply::Connected) ||
              CardSentFor(log, 0x01, Reply::ConnectRefused));
    // The flag stays set until the card says it disconnected.
    Check(connected == 0 || connected == 1);
    if (!connectedOnce) Check(connected == 0);
    if (connectedOnce && connected == 0) Check(CardSentFor(log, 0x02, Reply::Disconnected));
    CheckWire(link, block, connectedOnce);
    return 0;
}
