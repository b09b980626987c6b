// What no count can tell, pinned as a known limit. Card replies carry no block
// number: when the network repeats one reply, and a request for a later block
// of the same transfer is lost, the extra copy stands in for that block's
// answer and the transfer ends done with the block missing. An extra copy
// that nothing lost after it uses up is left over at the end, and that is
// noticed. If one of these tests fails because a transfer got better, the
// README's delivery section says too much and must change with it.
//
// On the in-memory link and a stepped clock: every reply comes a little
// after its request (readable two reads later), and a repeated copy comes
// once the program has sent its next block.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

#include "cardsim/card_simulator.h"
#include "link/card_session.h"
#include "link/fake_link.h"
#include "link/messages.h"
#include "link/offline_upload.h"

namespace cardlink {
namespace {

constexpr uint32_t kFirstSector = 3840;
constexpr size_t kBlocks = 25;
// Reads after a request before its reply can be read, and before a repeated
// copy of it can: after the program's next send, ahead of that send's reply.
constexpr int kReplyLag = 2;
constexpr int kCopyLag = 4;

struct Case {
    const char* what;
    std::set<uint32_t> repeated;  // sectors whose block reply comes twice
    std::set<uint32_t> lost;      // sectors whose block's first request is lost
    TransferEnd end;
    std::string message;
    std::set<uint32_t> missing;  // sectors the card never got
};

class RepeatThenLoss : public testing::Test {
  protected:
    RepeatThenLoss() {
        plan.model = "QM-B";
        plan.mode = "脱机+双色";
        plan.linkType = "IP";
        plan.password = "888888";
        plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
        for (size_t i = 0; i < kBlocks * 1024; ++i) file.push_back(static_cast<char>(i / 7));
        std::ofstream(plan.dataFile, std::ios::binary) << file;
    }

    // A new card, and the network between the program and it by the case's
    // rules.
    void Network(const Case& c) {
        card = std::make_unique<cardsim::CardSimulator>();
        fake = std::make_unique<FakeLink>();
        fake->ExpectCard(card->Config().mac);
        frame.SetAddresses(card->Config().mac, fake->LocalMac());
        auto lost = std::make_shared<std::set<uint32_t>>(c.lost);
        fake->SetResponder(
            [this, lost, repeated = c.repeated](std::span<const uint8_t> raw, FakeLink& link) {
                const bool block = raw[kCommandOffset] == static_cast<uint8_t>(Command::WriteBlock);
                const uint32_t sector = raw[44] | raw[45] << 8;
                if (block && lost->erase(sector) > 0) return;
                for (cardsim::Answer& answer : card->Receive(raw)) {
                    if (block && repeated.contains(sector))
                        link.Deliver(answer.frame, card->Config().mac, kCopyLag);
                    link.Deliver(std::move(answer.frame), card->Config().mac, kReplyLag);
                }
            });
    }

    TransferResult Send() {
        TransferContext context{
            *fake,  frame, TransferLink::Udp,
            false,  {},    [this](std::chrono::milliseconds ms) { fake->Clock().Sleep(ms); },
            nullptr};
        context.serial = context.replies->NextSerial();
        uint8_t connected = 0;
        const TransferResult connect = ConnectForTransfer(context, plan, connected);
        if (connect.end != TransferEnd::Running) return connect;
        return UploadOfflineFile(context, plan);
    }

    // The sectors of the file the card does not hold as the file has them.
    std::set<uint32_t> Missing() const {
        std::set<uint32_t> missing;
        for (uint32_t s = 0; s < kBlocks * 2; ++s) {
            const auto sector = card->Sector(kFirstSector + s);
            if (!sector ||
                !std::equal(sector->begin(), sector->end(), file.begin() + s * 512,
                            [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
                missing.insert(kFirstSector + s);
        }
        return missing;
    }

    QTemporaryDir dir;
    std::unique_ptr<cardsim::CardSimulator> card;
    std::unique_ptr<FakeLink> fake;
    CommandFrame frame{32000};
    TransferPlan plan;
    std::string file;
};

TEST_F(RepeatThenLoss, ARepeatFollowedByALostRequestEndsDoneWithThatBlockMissing) {
    const Case cases[] = {
        {"repeat, then the next block lost", {3860}, {3862}, TransferEnd::Done, "", {3862, 3863}},
        {"repeat, then a block lost many blocks later",
         {3844},
         {3880},
         TransferEnd::Done,
         "",
         {3880, 3881}},
        {"two such pairs",
         {3846, 3870},
         {3856, 3884},
         TransferEnd::Done,
         "",
         {3856, 3857, 3884, 3885}},
        // What the counts do show: an answer left over at the end.
        {"a repeat and no loss", {3860}, {}, TransferEnd::Failed, kRepliesRepeated, {}},
        {"a loss and no repeat", {}, {3862}, TransferEnd::Done, "", {}},
    };
    for (const Case& c : cases) {
        Network(c);
        const TransferResult result = Send();
        EXPECT_EQ(result.end, c.end) << c.what << ": " << result.message;
        EXPECT_EQ(result.message, c.message) << c.what;
        if (c.end == TransferEnd::Done) {
            EXPECT_EQ(result.blocks, static_cast<int>(kBlocks)) << c.what;
            EXPECT_EQ(Missing(), c.missing) << c.what;
        }
    }
}

}  // namespace
}  // namespace cardlink
