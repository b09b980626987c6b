/*
 * Runs the single-card and broadcast clock and maintenance commands as a connect, one command
 * frame and a disconnect over a link the caller supplies. RuleFor picks each maintenance command's
 * code, expected reply, read mode and send count. RunMaintenance sends until a judge accepts a
 * reply, then takes its closing text from ClosingMessage. Every failed connect or send returns
 * early through Failed, so no disconnect follows it.
 */
#include "link/maintenance_exchange.h"

#include <algorithm>

#include "link/card_session.h"
#include "link/exchange.h"
#include "link/messages.h"
#include "link/reply_table.h"

namespace cardlink {

namespace {

// Returned when the clock frame drew no reply at all, as distinct from a reply that did not match.
constexpr char kNoClockReply[] = "写参数数据错误!";
// Each broadcast connect, clock and disconnect goes out this many times.
constexpr int kBroadcastCopies = 5;

// Copies the whole array to the start of the payload, which must hold at least N bytes; callers
// clear the payload first.
template <size_t N>
void PutPayload(CommandFrame& frame, const std::array<uint8_t, N>& payload) {
    std::copy(payload.begin(), payload.end(), frame.Payload().begin());
}

// What differs between the maintenance commands.
struct MaintenanceRule {
    Command code;
    std::optional<Reply> expected;  // none: the version reply
    // True: connect with Polled(200) and read the reply with Polled(1000); false: both use a 200
    // ms timed read.
    bool polled;
    // The most times SendUntil sends the command while no reply is accepted.
    int sends;
};

MaintenanceRule RuleFor(MaintenanceCommand command) {
    switch (command) {
        case MaintenanceCommand::TestOn: return {Command::UnitTestOn, Reply::TestEntered, true, 3};
        case MaintenanceCommand::TestOff: return {Command::UnitTestOff, Reply::TestLeft, true, 3};
        case MaintenanceCommand::MemoryTest:
            return {Command::MemoryTest, Reply::MemoryTested, true, 3};
        case MaintenanceCommand::Version: return {Command::ReadVersion, std::nullopt, true, 1};
        case MaintenanceCommand::MacWrite:
            return {Command::WriteMac, Reply::MacWritten, false, 1};
        case MaintenanceCommand::Uart: return {Command::EnableUart, Reply::UartSet, false, 1};
    }
    // Reached only for a value outside the enumerators; it falls back to the TestOn rule.
    return {Command::UnitTestOn, Reply::TestEntered, true, 3};
}

// The closing message once the command was answered.
std::string ClosingMessage(MaintenanceCommand command, bool accepted, const std::string& version) {
    // Only MemoryTest, Version and MacWrite have a closing text; every other command ends with an
    // empty one.
    switch (command) {
        case MaintenanceCommand::MemoryTest:
            return accepted ? "16Mb存储器正常!" : "16Mb存储器故障!";
        case MaintenanceCommand::Version: return version;
        case MaintenanceCommand::MacWrite: return accepted ? "写入成功!" : "已经赋值!";
        default: return "";
    }
}

// A result that is not ok, with the message and an empty reply text.
CardCommandResult Failed(std::string message) { return {false, std::move(message), ""}; }

}  // namespace

CardCommandResult CalibrateClock(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                 const LocalTime& now) {
    const PollPolicy read = PollPolicy::Timed(std::chrono::milliseconds(500));
    bool sendFailed = false;
    // A send failure and an unanswered connect are reported with different messages.
    if (!ConnectCard(link, frame, connected, {read, 1, false, 1}, &sendFailed))
        return Failed(sendFailed ? kSendFailed : kConnectFailed);
    frame.ClearPayload();
    PutPayload(frame, ClockPayload(now));
    frame.SetCommand(Command::SetClock);
    const ExchangeResult clock = SendGroup(link, frame, 1, read);
    if (clock.sendFailed) return Failed(kSendFailed);
    if (!clock.reply) return Failed(kNoClockReply);
    // The reply is judged before the disconnect, so a mismatch still disconnects and returns the
    // reply text with ok false.
    const bool accepted = ReplyMatches(clock.reply->bytes, Reply::ClockChecked);
    if (!DisconnectCard(link, frame, connected, read)) return Failed(kSendFailed);
    return {accepted, accepted ? "校验成功" : "校验失败", ReplyTextOf(clock)};
}

CardCommandResult CalibrateAllClocks(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                     const LocalTime& now, const Sleep& sleep) {
    const PollPolicy read = PollPolicy::Timed(std::chrono::milliseconds(500));
    bool sendFailed = false;
    if (!ConnectCard(link, frame, connected, {read, 1, false, kBroadcastCopies}, &sendFailed))
        return Failed(sendFailed ? kSendFailed : kConnectFailed);
    sleep(std::chrono::milliseconds(100));
    frame.ClearPayload();
    PutPayload(frame, ClockPayload(now));
    frame.SetCommand(Command::SetClock);
    const ExchangeResult clock = SendGroup(link, frame, kBroadcastCopies, read);
    if (clock.sendFailed) return Failed(kSendFailed);
    // Only whether some reply came counts; its text is not matched, since any card may have
    // answered.
    if (!clock.reply) return Failed(kNoClockReply);
    sleep(std::chrono::milliseconds(100));
    if (!DisconnectCard(link, frame, connected, read, kBroadcastCopies))
        return Failed(kSendFailed);
    link.Drain();  // the other cards' answers to this group are no reply to anything later
    return {true, "", ReplyTextOf(clock)};
}

CardCommandResult RunMaintenance(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                 MaintenanceCommand command, const LocalTime& now,
                                 const ShowMessage& show) {
    const MaintenanceRule rule = RuleFor(command);
    const PollPolicy timed = PollPolicy::Timed(std::chrono::milliseconds(200));
    // Polled commands connect with polled 200 reads; MacWrite and Uart use the 200 ms timed read.
    const ConnectRule connect = rule.polled ? ConnectRule{PollPolicy::Polled(200), 1, true, 1}
                                            : ConnectRule{timed, 1, false, 1};
    bool sendFailed = false;
    if (!ConnectCard(link, frame, connected, connect, &sendFailed))
        return Failed(sendFailed ? kSendFailed : kConnectFailed);

    frame.ClearPayload();
    if (command == MaintenanceCommand::MacWrite) PutPayload(frame, MacWritePayload(now));
    frame.SetCommand(rule.code);
    const PollPolicy read = rule.polled ? PollPolicy::Polled(1000) : timed;
    const auto judge = [&rule](std::span<const uint8_t> bytes) {
        // A version counts only from a reply that holds all its 20 bytes.
        return rule.expected ? ReplyMatches(bytes, *rule.expected) : VersionText(bytes).has_value();
    };
    // Up to three sends for the test commands and one for the others, each reply passed to judge;
    // r.accepted tells whether the judge took one.
    ExchangeResult r = SendUntil(link, frame.ForCommand(), read, rule.sends, judge);
    if (r.sendFailed) return Failed(kSendFailed);
    // No frame on the last read fails every command, and Version also fails without a full
    // version. A command with an expected reply goes on after a mismatched reply and reports
    // accepted false.
    if (!r.lastReadGotFrame || (!rule.expected && !r.accepted))
        return Failed(rule.polled ? kTimedOut : "失败!");

    const std::string reply = ReplyTextOf(r);
    std::string version;
    if (!rule.expected) version = VersionText(r.reply->bytes).value_or("");
    // The UART text is shown only when the reply was accepted and a callback was given, and before
    // the disconnect goes out.
    if (command == MaintenanceCommand::Uart && r.accepted && show) show("设置成功!");
    const PollPolicy disconnectRead = rule.polled ? PollPolicy::Polled(1000) : timed;
    if (!DisconnectCard(link, frame, connected, disconnectRead)) return Failed(kSendFailed);
    // The third field is the reply text when a reply was expected; for Version it is the version
    // text, which is also the message.
    return {r.accepted, ClosingMessage(command, r.accepted, version), rule.expected ? reply : version};
}

bool PollCardOnline(FrameLink& link, CommandFrame& frame) {
    // Only the header goes out, with the frame length set to kHeaderSize.
    frame.SetCommand(Command::FindCards, 0, 0, std::nullopt, kHeaderSize);
    if (!link.Send(frame.ForHeaderOnly())) return false;
    return link.Receive(PollPolicy::Polled(100)).has_value();
}

}  // namespace cardlink
