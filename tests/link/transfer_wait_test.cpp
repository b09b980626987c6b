// What the transfer says while it waits, on the in-memory link and a stepped
// clock: every try of the connect to a silent card and every wait for an
// earlier transfer's late replies is named, with its bound, from its first
// moment and at least every tenth of a second; and how the connect's failures
// are told apart.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/card_session.h"
#include "link/fake_link.h"
#include "link/messages.h"
#include "link/offline_upload.h"
#include "link/request_kinds.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;
using TimePoint = platform::WaitClock::TimePoint;

struct Notice {
    TimePoint at;
    TransferWait wait;
};

class TransferWaits : public testing::Test {
  protected:
    TransferWaits() {
        cardsim::AttachToFakeLink(card, fake);
        fake.ExpectCard(card.Config().mac);
        frame.SetAddresses(card.Config().mac, fake.LocalMac());
        plan.model = "QM-B";
        plan.mode = "脱机+双色";
        plan.linkType = "IP";
        plan.password = "888888";
        plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
        std::ofstream(plan.dataFile, std::ios::binary) << std::string(3 * 1024, 'x');
    }
    TransferContext Context() {
        TransferContext context{
            fake,   frame, TransferLink::Udp,
            false,  {},    [this](std::chrono::milliseconds ms) { fake.Clock().Sleep(ms); },
            nullptr};
        context.replies = ledger;
        context.serial = ledger->NextSerial();
        context.waiting = [this](const TransferWait& wait) {
            notices.push_back({fake.Clock().Now(), wait});
        };
        return context;
    }
    TransferResult Connect() {
        uint8_t connected = 0;
        return ConnectForTransfer(Context(), plan, connected);
    }
    // The named notices of one kind.
    std::vector<Notice> Of(WaitingFor what) const {
        std::vector<Notice> of;
        for (const Notice& n : notices)
            if (n.wait.what == what) of.push_back(n);
        return of;
    }
    // No named wait goes longer than a tenth of a second without a word.
    static void ExpectSteady(const std::vector<Notice>& named) {
        for (size_t i = 1; i < named.size(); ++i)
            EXPECT_LE(named[i].at - named[i - 1].at, 100ms) << i;
    }

    QTemporaryDir dir;
    cardsim::CardSimulator card;
    FakeLink fake;
    CommandFrame frame{32000};
    TransferPlan plan;
    std::shared_ptr<ReplyLedger> ledger = std::make_shared<ReplyLedger>();
    std::vector<Notice> notices;
};

TEST_F(TransferWaits, EveryTryOfTheConnectToASilentCardIsNamedWithItsBound) {
    card.SetFaults({.silent = 100000});
    const TimePoint start = fake.Clock().Now();
    const TransferResult result = Connect();
    const TimePoint end = fake.Clock().Now();
    EXPECT_EQ(result.end, TransferEnd::Failed);
    EXPECT_EQ(result.message, kConnectFailed);

    // The connect's bound covers the password query that follows it: the
    // 11 tries of the connect and the 3 of the query.
    const auto connect = Of(WaitingFor::Connect);
    ASSERT_FALSE(connect.empty());
    EXPECT_EQ(connect.front().at, start) << "named from its first moment";
    EXPECT_EQ(TransferWaitText(connect.front().wait),
              "正在连接控制卡：第1次，共11次，最多还需14秒");
    EXPECT_EQ(connect.back().wait.attempt, 11);
    ExpectSteady(connect);
    const auto password = Of(WaitingFor::Password);
    ASSERT_FALSE(password.empty());
    EXPECT_EQ(TransferWaitText(password.front().wait),
              "正在验证通讯密码：第1次，共3次，最多还需3秒");
    EXPECT_LE(password.front().at - connect.back().at, 100ms);
    ExpectSteady(password);
    // Every bound shown is the whole wait: it never grows, it is never passed
    // and the message comes no later than any bound said.
    auto named = connect;
    named.insert(named.end(), password.begin(), password.end());
    for (size_t i = 0; i < named.size(); ++i) {
        const TimePoint bound = named[i].at + named[i].wait.atMost;
        EXPECT_LE(bound, start + 14s) << i;
        EXPECT_GE(bound, end) << i << ": " << TransferWaitText(named[i].wait);
        if (i > 0) EXPECT_LE(named[i].wait.atMost, named[i - 1].wait.atMost) << i;
    }
}

// Replies of other exchanges that reach the password query (the end
// command's "已经断开" left by an earlier transfer, a late answer to 校时)
// are those exchanges' late replies: never another password, never a
// repeat. They come before the query is sent, or with its send, ahead of the
// card's answer or instead of it.
TEST_F(TransferWaits, OtherExchangesRepliesDuringThePasswordQueryAreNoPassword) {
    enum class Arrives { BeforeTheQuery, WithTheQuery };
    struct Case {
        Command stray;
        Arrives when;
        bool queryAnswered;
        std::string message;
    };
    const Case cases[] = {
        {Command::Disconnect, Arrives::WithTheQuery, true, ""},
        {Command::Disconnect, Arrives::WithTheQuery, false, kConnectFailed},
        {Command::Disconnect, Arrives::BeforeTheQuery, true, ""},
        {Command::SetClock, Arrives::WithTheQuery, true, ""},
        {Command::SetClock, Arrives::WithTheQuery, false, kConnectFailed},
        {Command::SetClock, Arrives::BeforeTheQuery, true, ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.stray)) + "/" +
                                 std::to_string(static_cast<int>(c.when)) + "/" +
                                 std::to_string(c.queryAnswered);
        // The stray reply as a card gives it (another simulator: the card
        // that answers the transfer keeps its state).
        cardsim::CardSimulator other;
        CommandFrame request{32000};
        request.SetAddresses(card.Config().mac, fake.LocalMac());
        request.SetCommand(c.stray);
        const auto answers = other.Receive(request.ForCommand().Raw());
        ASSERT_EQ(answers.size(), 1u) << what;
        const std::vector<uint8_t> stray = answers.front().frame;

        card.SetFaults(c.queryAnswered ? cardsim::Faults{}
                                       : cardsim::Faults{.silent = 100000, .onlyCode = 0x14});
        bool strayed = false;
        fake.SetResponder([&](std::span<const uint8_t> raw, FakeLink& link) {
            const auto code = static_cast<Command>(raw[kCommandOffset]);
            const auto deliverStray = [&] {
                if (strayed) return;
                strayed = true;
                link.Deliver(stray, card.Config().mac);
            };
            if (c.when == Arrives::WithTheQuery && code == Command::PasswordQuery) deliverStray();
            for (cardsim::Answer& answer : card.Receive(raw))
                link.Deliver(std::move(answer.frame), card.Config().mac);
            if (c.when == Arrives::BeforeTheQuery && code == Command::Connect) deliverStray();
        });
        ledger = std::make_shared<ReplyLedger>();
        const TransferResult result = Connect();
        EXPECT_TRUE(strayed) << what;
        EXPECT_EQ(result.message, c.message) << what;
        EXPECT_NE(result.message, kPasswordRefused) << what;
        EXPECT_EQ(result.end, c.message.empty() ? TransferEnd::Running : TransferEnd::Failed)
            << what;
    }
}

// Only a reply with another password sends the user to the password; a card
// that stayed silent was never reached.
TEST_F(TransferWaits, TheConnectsFailuresAreToldApart) {
    struct Case {
        const char* what;
        cardsim::Faults faults;
        std::string password;
        std::string message;
    };
    const Case cases[] = {
        {"silent", {.silent = 100000}, "888888", kConnectFailed},
        {"another password", {}, "000000", kPasswordRefused},
        {"the query's answer cut short",
         {.shortFrame = 100000, .onlyCode = 0x14},
         "888888",
         kAnswerCutShort},
        {"the query unanswered", {.silent = 100000, .onlyCode = 0x14}, "888888", kConnectFailed},
        {"the connect unanswered", {.silent = 100000, .onlyCode = 0x01}, "888888", kConnectFailed},
        {"both answered", {}, "888888", ""},
    };
    for (const Case& c : cases) {
        card.SetFaults(c.faults);
        plan.password = c.password;
        ledger = std::make_shared<ReplyLedger>();
        const TransferResult result = Connect();
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_EQ(result.end, c.message.empty() ? TransferEnd::Running : TransferEnd::Failed)
            << c.what;
    }
}

// Ten sends another process left open: the first block waits until fewer than
// eight may still answer, saying so with how many and for how long at most.
TEST_F(TransferWaits, AWaitForLateRepliesIsNamedWithTheirCountAndBound) {
    const TimePoint start = fake.Clock().Now();
    for (int i = 0; i < 10; ++i) ledger->Adopt(kBlockRequest, start - 1s);
    uint8_t connected = 0;
    const TransferContext context = Context();
    ASSERT_EQ(ConnectForTransfer(context, plan, connected).end, TransferEnd::Running);
    const TransferResult result = UploadOfflineFile(context, plan);
    EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
    EXPECT_EQ(result.blocks, 3);

    const auto late = Of(WaitingFor::LateReplies);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.front().wait.late, 10u);
    EXPECT_EQ(late.front().wait.atMost, 29s) << "until three of them run out";
    EXPECT_EQ(TransferWaitText(late.front().wait),
              "等待控制卡对先前10次发送的迟到应答，最多还需29秒");
    ExpectSteady(late);
    // The wait ended where its bound said.
    EXPECT_GE(late.back().at + 100ms, start + 29s);
    EXPECT_LE(late.back().at, start + 29s);
    EXPECT_EQ(notices.back().wait, TransferWait{}) << "sending again clears the word";
}

// Four sends of one block unanswered (lost requests or lost replies: the same
// to the transfer) leave four sends open for the rest of the upload. They cost
// the four tries that ran out, and no wait for late replies.
TEST_F(TransferWaits, FourLostRepliesCostTheirTriesAndNoWait) {
    std::ofstream(plan.dataFile, std::ios::binary) << std::string(8 * 1024, 'x');
    card.SetFaults({.silent = 4, .fromRequest = 2, .onlyCode = 0x03});
    uint8_t connected = 0;
    const TransferContext context = Context();
    ASSERT_EQ(ConnectForTransfer(context, plan, connected).end, TransferEnd::Running);
    const TimePoint start = fake.Clock().Now();
    const TransferResult result = UploadOfflineFile(context, plan);
    const auto took = fake.Clock().Now() - start;
    EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
    EXPECT_EQ(result.blocks, 8);
    EXPECT_EQ(result.timeouts, 4);
    EXPECT_TRUE(Of(WaitingFor::LateReplies).empty());
    EXPECT_EQ(took, 4s) << "the four tries, nothing more";
    RecordProperty(
        "upload_clock_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

}  // namespace
}  // namespace cardlink
