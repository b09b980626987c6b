// A link that stamps each frame's arrival lets the upload skip the read
// before each send: a reply that came before a send, read after it, is told
// by its stamp and accounted as it would have been before the send went.
// What the upload ends with is then the same as with that read.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <numeric>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/fake_link.h"
#include "link/offline_upload.h"
#include "link/reply_ledger.h"
#include "link/request_kinds.h"
#include "link/udp_link.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

TEST(ArrivalStamps, AUdpLinkTellsWhenEachDatagramCameNotWhenItWasRead) {
    auto link = UdpLink::Open({"127.0.0.1", 0});
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->StampsArrivals());
    const int card = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(card, 0);
    sockaddr_in cardAddress{};
    cardAddress.sin_family = AF_INET;
    cardAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof cardAddress;
    ASSERT_EQ(::bind(card, reinterpret_cast<sockaddr*>(&cardAddress), sizeof cardAddress), 0);
    ASSERT_EQ(::getsockname(card, reinterpret_cast<sockaddr*>(&cardAddress), &length), 0);
    link->SetCard({"127.0.0.1", ntohs(cardAddress.sin_port)});
    sockaddr_in linkAddress = cardAddress;
    linkAddress.sin_port = htons(link->LocalPort());

    const auto beforeSent = std::chrono::system_clock::now();
    const char datagram[] = "reply";
    ASSERT_EQ(::sendto(card, datagram, sizeof datagram, 0,
                       reinterpret_cast<const sockaddr*>(&linkAddress), sizeof linkAddress),
              static_cast<ssize_t>(sizeof datagram));
    ASSERT_TRUE(link->WaitReadable(10s));
    const auto readable = std::chrono::system_clock::now();
    const auto frame = link->Receive(PollPolicy{});
    ::close(card);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->arrived);
    EXPECT_GE(*frame->arrived, beforeSent);
    EXPECT_LE(*frame->arrived, readable);
}

// What a ledger shows of its sends, writes and replies.
struct LedgerView {
    std::vector<int> openKinds;
    std::vector<std::pair<long, long>> writes;
    std::vector<bool> landed;
    size_t unexplained = 0;
    size_t late = 0;
    friend bool operator==(const LedgerView&, const LedgerView&) = default;
};

LedgerView View(ReplyLedger& ledger, ReplyLedger::TimePoint at) {
    LedgerView view;
    for (const auto& send : ledger.OpenSends(at)) view.openKinds.push_back(send.kind);
    for (const auto& write : ledger.Writes(at)) {
        view.writes.emplace_back(write.address, write.last);
        view.landed.push_back(ledger.Landed(write, at).has_value());
    }
    view.unexplained = ledger.Unexplained(kBlockRequest);
    view.late = ledger.Late(kBlockRequest);
    return view;
}

TEST(ArrivalStamps, AReplyFromBeforeTheNewestSendsIsAccountedAsBeforeThem) {
    // One ledger hears the reply before the new copies go, the other after
    // them, told how many came after it: both end alike.
    const auto t0 = ReplyLedger::TimePoint(10min);
    struct Case {
        const char* name;
        int earlier;   // block sends open before the reply came
        int copies;    // copies sent after it came
        bool overdue;  // the earlier sends are past the limit
    };
    const Case cases[] = {
        {"nothing open: a repeat", 0, 1, false},
        {"nothing open, several copies", 0, 3, false},
        {"one open: its answer, and its write landed", 1, 1, false},
        {"two open: the older answered, none landed", 2, 2, false},
        {"one overdue: a late answer", 1, 1, true},
    };
    for (const Case& c : cases) {
        ReplyLedger heardFirst;
        ReplyLedger heardAfter;
        const auto sentEarlier = c.overdue ? t0 - 40s : t0 - 1s;
        for (ReplyLedger* ledger : {&heardFirst, &heardAfter})
            for (int i = 0; i < c.earlier; ++i)
                ledger->Sent({kBlockRequest, i}, sentEarlier, 3840 + 2 * i);
        const auto copiesGo = [&](ReplyLedger& ledger) {
            for (int i = 0; i < c.copies; ++i) ledger.Sent({kBlockRequest, 100}, t0, 3900);
        };
        const auto first = heardFirst.Account(kBlockRequest, t0);
        copiesGo(heardFirst);
        copiesGo(heardAfter);
        const auto after = heardAfter.Account(kBlockRequest, t0, static_cast<size_t>(c.copies));
        EXPECT_EQ(first.has_value(), after.has_value()) << c.name;
        if (first && after) EXPECT_EQ(*first, *after) << c.name;
        EXPECT_TRUE(View(heardFirst, t0) == View(heardAfter, t0)) << c.name;
        // And the copies' own replies then count the same too.
        for (ReplyLedger* ledger : {&heardFirst, &heardAfter})
            for (int i = 0; i < c.copies; ++i) ledger->Account(kBlockRequest, t0 + 1ms);
        EXPECT_TRUE(View(heardFirst, t0 + 1ms) == View(heardAfter, t0 + 1ms)) << c.name;
    }
}

// An upload of a small file to the simulated card on the in-memory link,
// with or without arrival stamps.
struct UploadEnd {
    TransferEnd end = TransferEnd::Running;
    std::string message;
    int blocks = 0;
    int32_t sectorsSent = 0;
    std::vector<std::optional<std::array<uint8_t, 512>>> sectors;
};

// A card that answers its first block twice and never gets its second: the
// repeat, come before the second block went, must not answer it.
void RepeatThenLose(cardsim::CardSimulator& card, FakeLink& fake) {
    fake.SetResponder([&card, blocks = 0](std::span<const uint8_t> raw, FakeLink& link) mutable {
        const bool block = raw.size() > 42 && raw[42] == 0x03;
        if (block && ++blocks == 2) return;  // lost on the way: neither written nor answered
        for (cardsim::Answer& answer : card.Receive(raw)) {
            if (block && blocks == 1) link.Deliver(answer.frame, card.Config().mac);
            link.Deliver(std::move(answer.frame), card.Config().mac);
        }
    });
}

UploadEnd Upload(const cardsim::Faults& faults, bool stamped, const std::string& file,
                 bool repeatThenLose = false) {
    cardsim::CardSimulator card;
    FakeLink link;
    cardsim::AttachToFakeLink(card, link);
    if (repeatThenLose) RepeatThenLose(card, link);
    link.ExpectCard(card.Config().mac);
    link.StampArrivals(stamped);
    card.SetFaults(faults);
    CommandFrame frame(32000);
    frame.SetAddresses(card.Config().mac, link.LocalMac());
    TransferPlan plan;
    plan.model = "QM-B";
    plan.mode = "脱机+双色";
    plan.linkType = "MAC";
    plan.boundCard = "00:11:22:33:44:55";
    plan.password = "888888";
    plan.dataFile = file;
    std::atomic<int32_t> sent{0};
    const TransferContext context{link, frame, TransferLink::Raw, false, {}, [](auto) {}, &sent};
    uint8_t connected = 0;
    TransferResult r = ConnectForTransfer(context, plan, connected);
    if (r.end == TransferEnd::Running) r = UploadOfflineFile(context, plan);
    UploadEnd end{r.end, r.message, r.blocks, sent.load(), {}};
    for (uint32_t s = 3840; s < 3840 + 8; ++s) {
        const auto stored = card.Sector(s);
        end.sectors.push_back(stored ? std::optional(*stored) : std::nullopt);
    }
    return end;
}

TEST(ArrivalStamps, AnUploadEndsAsWithAReadBeforeEachSend) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("显示屏0.bin").toStdString();
    std::vector<uint8_t> bytes(4 * 1024);
    std::iota(bytes.begin(), bytes.end(), uint8_t{7});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    constexpr uint8_t kBlock = 0x03;
    const struct {
        const char* name;
        cardsim::Faults faults;
    } cases[] = {
        {"no fault", {}},
        {"every answer twice", {.duplicate = true}},
        {"answers twice from the second block",
         {.duplicate = true, .fromRequest = 2, .onlyCode = kBlock}},
        {"a block's answer a read late",
         {.late = 1, .lateReads = 1, .fromRequest = 2, .onlyCode = kBlock}},
        {"a block's answer late past its wait",
         {.late = 1, .lateReads = 50000, .fromRequest = 2, .onlyCode = kBlock}},
        {"one block unanswered", {.silent = 1, .fromRequest = 3, .onlyCode = kBlock}},
        {"a wrong text for a block", {.wrongText = 1, .fromRequest = 2, .onlyCode = kBlock}},
    };
    for (const auto& c : cases) {
        const UploadEnd read = Upload(c.faults, false, file);
        const UploadEnd stamped = Upload(c.faults, true, file);
        EXPECT_EQ(stamped.end, read.end) << c.name;
        EXPECT_EQ(stamped.message, read.message) << c.name;
        EXPECT_EQ(stamped.blocks, read.blocks) << c.name;
        EXPECT_EQ(stamped.sectorsSent, read.sectorsSent) << c.name;
        // A repeat read after the next send ends the upload there, the
        // block of that send written: a failed upload may leave one block
        // more on the card, of the file all the same.
        if (read.end == TransferEnd::Done) EXPECT_TRUE(stamped.sectors == read.sectors) << c.name;
    }
    // A repeat is never an answer: the duplicated answers end no upload done,
    // nor one whose block the repeat would stand for.
    EXPECT_NE(Upload({.duplicate = true}, true, file).end, TransferEnd::Done);
    const UploadEnd read = Upload({}, false, file, true);
    const UploadEnd stamped = Upload({}, true, file, true);
    EXPECT_NE(stamped.end, TransferEnd::Done);
    EXPECT_EQ(stamped.end, read.end);
    EXPECT_EQ(stamped.message, read.message);
}

}  // namespace
}  // namespace cardlink
