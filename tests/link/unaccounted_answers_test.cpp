// Answers that no open send accounts for leave an upload unconfirmed, and the
// message says why: a repeat says the answers came twice; an answer that came
// after its send's limit (a card that slow, or a program that stood still
// while the answer waited) says it came too late to count. The time passes on
// the link's stepped clock.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <utility>

#include "cardsim/card_simulator.h"
#include "link/fake_link.h"
#include "link/messages.h"
#include "link/offline_upload.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

struct Case {
    const char* name;
    TransferLink kind;
    uint8_t code;                    // the request whose answer is held back
    int nth;                         // the how-manieth of its code
    std::chrono::milliseconds jump;  // how long the link then stands still
    cardsim::Faults faults;
    TransferEnd end;
    std::string message;
};

// The in-memory link, standing still for a while before the read after a
// chosen send: the answer waits meanwhile, as it does for a card that slow or
// a program the system stopped.
class StallingLink : public FrameLink {
  public:
    StallingLink() {
        inner_.SkipIdlePolls(true);
        SetClock(inner_.OwnClock());
    }
    FakeLink& Inner() { return inner_; }
    void StallBeforeNextRead(std::chrono::milliseconds span) { stall_ = span; }

    bool Send(const OutgoingFrame& frame) override { return inner_.Send(frame); }
    std::optional<ReceivedFrame> Receive(const PollPolicy& policy) override {
        inner_.OwnClock().Advance(std::exchange(stall_, {}));
        return inner_.Receive(policy);
    }
    int Drain() override { return inner_.Drain(); }
    MacAddress LocalMac() const override { return inner_.LocalMac(); }
    const LinkCounters& Counters() const override { return inner_.Counters(); }

  private:
    FakeLink inner_;
    std::chrono::milliseconds stall_{0};
};

TransferResult Transfer(const Case& c, const std::string& dataFile) {
    cardsim::CardSimulator card;
    card.SetFaults(c.faults);
    StallingLink link;
    link.Inner().ExpectCard(card.Config().mac);
    int seen = 0;
    link.Inner().SetResponder([&](std::span<const uint8_t> raw, FakeLink& l) {
        if (raw[kCommandOffset] == c.code && ++seen == c.nth) link.StallBeforeNextRead(c.jump);
        for (cardsim::Answer& answer : card.Receive(raw))
            l.Deliver(std::move(answer.frame), card.Config().mac);
    });
    CommandFrame frame(32000);
    frame.SetAddresses(card.Config().mac, link.LocalMac());
    TransferPlan plan;
    plan.password = "888888";
    plan.dataFile = dataFile;
    const TransferContext context{link, frame, c.kind, false, {}, [](auto) {}, nullptr};
    uint8_t connected = 0;
    const TransferResult connect = ConnectForTransfer(context, plan, connected);
    if (connect.end != TransferEnd::Running) return connect;
    return UploadOfflineFile(context, plan);
}

TEST(UnaccountedAnswers, ARepeatSaysSoAndAnAnswerPastTheLimitSaysItCameTooLate) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("显示屏0.bin").toStdString();
    std::ofstream(file, std::ios::binary) << std::string(3 * 1024, 'x');
    const cardsim::Faults secondBlockTwice{
        .duplicate = true, .fromRequest = 2, .onlyCode = uint8_t{0x03}};
    const std::vector<Case> cases = {
        {"every answer twice",
         TransferLink::Raw,
         0,
         0,
         0ms,
         {.duplicate = true},
         TransferEnd::Failed,
         kRepliesRepeated},
        {"the program stood still 40 s after a block went",
         TransferLink::Raw,
         0x03,
         2,
         40s,
         {},
         TransferEnd::Failed,
         kRepliesLate},
        {"the card answers the offline mode after 31 s",
         TransferLink::Raw,
         0x0A,
         1,
         31s,
         {},
         TransferEnd::Failed,
         kRepliesLate},
        {"the password query answered after 40 s",
         TransferLink::Udp,
         0x14,
         1,
         40s,
         {},
         TransferEnd::Failed,
         kRepliesLate},
        {"a block answered within the limit",
         TransferLink::Raw,
         0x03,
         1,
         29s,
         {},
         TransferEnd::Done,
         ""},
        {"a late answer that came twice", TransferLink::Raw, 0x03, 2, 40s, secondBlockTwice,
         TransferEnd::Failed, kRepliesRepeated},
        {"an answer a whole limit later than its send ran out",
         TransferLink::Raw,
         0x03,
         2,
         61s,
         {},
         TransferEnd::Failed,
         kRepliesRepeated},
    };
    for (const Case& c : cases) {
        const TransferResult result = Transfer(c, file);
        EXPECT_EQ(result.end, c.end) << c.name << ": " << result.message;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
}

}  // namespace
}  // namespace cardlink
