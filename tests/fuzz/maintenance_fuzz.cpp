// The window's maintenance commands against a card whose answers come from
// the input (scripted_card.h): the unit-board test on and off, the memory
// test, the version, the MAC write, UART, 校时, 群校时钟 and the online poll.
// Properties: a command says the card answered only when the card sent the
// text it waits for (no reply carries a command number, so one that crossed
// into a later wait counts too); it ends with one of its own messages; on the
// wire go the connect, the command with its payload (the clock, the MAC
// write's date) and one end command, the broadcast clock five copies of each;
// "设置成功!" is shown at most once, only for UART and before the end command.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "link/card_session.h"
#include "link/maintenance_exchange.h"
#include "link/messages.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;
using namespace scriptedcard;

struct Rule {
    MaintenanceCommand command;
    uint8_t code;
    std::optional<Reply> expected;
    int sends;
    bool polled;                        // polled reads; "连接失败" answers the connect
    std::vector<std::string> messages;  // every message it may end with
};

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules{
        {MaintenanceCommand::TestOn, 0x0D, Reply::TestEntered, 3, true, {"", kTimedOut}},
        {MaintenanceCommand::TestOff, 0x0E, Reply::TestLeft, 3, true, {"", kTimedOut}},
        {MaintenanceCommand::MemoryTest,
         0x12,
         Reply::MemoryTested,
         3,
         true,
         {"16Mb存储器正常!", "16Mb存储器故障!", kTimedOut}},
        {MaintenanceCommand::Version, 0x13, std::nullopt, 1, true, {}},
        {MaintenanceCommand::MacWrite,
         0x0F,
         Reply::MacWritten,
         1,
         false,
         {"写入成功!", "已经赋值!", "失败!"}},
        {MaintenanceCommand::Uart, 0x10, Reply::UartSet, 1, false, {"", "失败!"}},
    };
    return rules;
}

LocalTime TimeOf(Script& script) {
    LocalTime t;
    t.year = 2000 + script.Byte() % 100;
    t.month = 1 + script.Byte() % 12;
    t.day = 1 + script.Byte() % 28;
    t.hour = script.Byte() % 24;
    t.minute = script.Byte() % 60;
    t.second = script.Byte() % 60;
    t.weekday = 1 + script.Byte() % 7;
    return t;
}

// The frame sent `at` carries the payload from byte 50.
template <size_t N>
bool Carries(const FakeLink& link, size_t at, const std::array<uint8_t, N>& payload) {
    const auto& frame = link.Sent()[at];
    return frame.size() >= kHeaderSize + N &&
           std::equal(payload.begin(), payload.end(), frame.begin() + kHeaderSize);
}

// The connect (`copies` frames), the command, then the end command (as many)
// when `ended`: what went out, checked against what the result says.
void CheckSession(const FakeLink& link, uint8_t code, int copies, bool connectedOnce,
                  size_t maxCommands, bool ended) {
    const std::vector<uint8_t> codes = SentCodes(link);
    Check(RunOf(codes, 0, 0x01) == static_cast<size_t>(copies));
    if (!connectedOnce) {
        Check(codes.size() == static_cast<size_t>(copies));
        return;
    }
    const size_t commands = RunOf(codes, copies, code);
    Check(commands >= 1 && commands <= maxCommands);
    const size_t ends = ended ? static_cast<size_t>(copies) : 0;
    Check(codes.size() == copies + commands + ends);
    Check(RunOf(codes, copies + commands, 0x02) == ends);
}

void Maintenance(FakeLink& link, const CardLog& log, const Rule& rule, const LocalTime& now) {
    CommandFrame frame;
    frame.SetAddresses(kCard, kLocal);
    uint8_t connected = 0;
    std::vector<std::pair<std::string, size_t>> shown;  // text, sends before it
    const CardCommandResult result = RunMaintenance(
        link, frame, connected, rule.command, now,
        [&](const std::string& text) { shown.emplace_back(text, link.Sent().size()); });
    const bool connectedOnce = result.message != kConnectFailed;
    if (connectedOnce)
        Check(CardSentFor(log, 0x01, Reply::Connected) ||
              (rule.polled && CardSentFor(log, 0x01, Reply::ConnectRefused)));
    if (rule.expected) {
        if (result.ok) Check(CardSentFor(log, rule.code, *rule.expected));
        if (result.message != kConnectFailed)
            Check(std::count(rule.messages.begin(), rule.messages.end(), result.message) == 1);
    } else if (result.ok) {
        // The version is a reply that holds all its 20 bytes.
        Check(std::any_of(log.delivered.begin(), log.delivered.end(), [&](const Delivered& d) {
            return d.from == kCard && VersionText(d.frame) == result.message &&
                   (d.request[0] == rule.code || log.Crossed(d));
        }));
        Check(result.reply == result.message);
    } else {
        Check(result.message == kTimedOut || result.message == kConnectFailed);
    }
    if (!result.ok) Check(result.message != "16Mb存储器正常!" && result.message != "写入成功!");
    // The end command follows a command that got any frame back.
    const bool ended = connectedOnce && result.message != kTimedOut && result.message != "失败!";
    CheckSession(link, rule.code, 1, connectedOnce, static_cast<size_t>(rule.sends), ended);
    if (connectedOnce && rule.command == MaintenanceCommand::MacWrite)
        Check(Carries(link, 1, MacWritePayload(now)));
    // "设置成功!" only for an answered UART, once, before the end command.
    Check(shown.size() == (rule.command == MaintenanceCommand::Uart && result.ok ? 1u : 0u));
    const std::vector<uint8_t> codes = SentCodes(link);
    for (const auto& [text, sends] : shown) {
        Check(text == "设置成功!");
        Check(std::count(codes.begin(), codes.begin() + static_cast<long>(sends), 0x02) == 0);
    }
}

void Calibrate(FakeLink& link, const CardLog& log, const LocalTime& now) {
    CommandFrame frame;
    frame.SetAddresses(kCard, kLocal);
    uint8_t connected = 0;
    const CardCommandResult result = CalibrateClock(link, frame, connected, now);
    const std::vector<std::string> messages{"校验成功", "校验失败", "写参数数据错误!",
                                            kConnectFailed};
    Check(std::count(messages.begin(), messages.end(), result.message) == 1);
    Check(result.ok == (result.message == "校验成功"));
    if (result.ok) Check(CardSentFor(log, 0x05, Reply::ClockChecked));
    const bool connectedOnce = result.message != kConnectFailed;
    CheckSession(link, 0x05, 1, connectedOnce, 1,
                 connectedOnce && result.message != "写参数数据错误!");
    if (connectedOnce) Check(Carries(link, 1, ClockPayload(now)));
}

void CalibrateAll(FakeLink& link, const CardLog& log, const LocalTime& now) {
    link.ExpectCard(std::nullopt);
    link.AcceptOnlyAddressedToMe(true);
    CommandFrame frame;
    frame.SetAddresses(kBroadcastMac, kLocal);
    uint8_t connected = 0;
    std::vector<std::chrono::milliseconds> pauses;
    const CardCommandResult result = CalibrateAllClocks(
        link, frame, connected, now, [&](std::chrono::milliseconds ms) { pauses.push_back(ms); });
    const bool connectedOnce = result.message != kConnectFailed;
    CheckSession(link, 0x05, 5, connectedOnce, 5, result.ok);
    if (connectedOnce) {
        for (size_t i = 5; i < 10; ++i) Check(Carries(link, i, ClockPayload(now)));
        Check(!pauses.empty() && pauses.front() == std::chrono::milliseconds(100));
    }
    Check(result.ok == result.message.empty());
    if (result.ok) {
        Check(pauses.size() == 2);
        // Any card's answer counts, but only a frame addressed to this adapter.
        Check(std::any_of(log.delivered.begin(), log.delivered.end(), [&](const Delivered& d) {
            return d.frame.size() >= 6 && std::equal(kLocal.begin(), kLocal.end(), d.frame.begin());
        }));
    }
}

void Poll(FakeLink& link, const CardLog& log) {
    CommandFrame frame;
    frame.SetAddresses(kCard, kLocal);
    const bool online = PollCardOnline(link, frame);
    Check(SentCodes(link) == std::vector<uint8_t>{0x07});
    // Any frame from the card counts, whatever it says, but nothing else.
    if (online)
        Check(std::any_of(log.delivered.begin(), log.delivered.end(),
                          [](const Delivered& d) { return d.from == kCard; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t which = data[0] % 9;
    Script script(data + 1, size - 1);
    const LocalTime now = TimeOf(script);
    CardLog log;
    FakeLink link(kLocal);
    AttachScript(link, script, log, {.fitting = true});
    link.KeepSent(true);
    link.ExpectCard(kCard);
    if (which < Rules().size())
        Maintenance(link, log, Rules()[which], now);
    else if (which == 6)
        Calibrate(link, log, now);
    else if (which == 7)
        CalibrateAll(link, log, now);
    else
        Poll(link, log);
    return 0;
}
