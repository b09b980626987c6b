// The synchronous stream against the simulated card: block addresses and
// lengths, the second plane's start, the swap, the hand-off with a fake
// encoder, and every way the stream ends.
#include "link/frame_stream.h"

#include <gtest/gtest.h>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/fake_link.h"

namespace cardlink {
namespace {

// Two banks; frame n fills a bank's planes with the byte n.
class NumberedFrames : public FrameSource {
  public:
    // Bank 0 starts filled with byte 1, so the first frame sent is frame 1.
    explicit NumberedFrames(int stopAfterFrames) : stopAfter_(stopAfterFrames) { Fill(0, 1); }
    std::span<uint8_t> SendingBank() override { return banks_[bank_]; }
    // With NumberedFrames(3), the first two calls fill banks with 2 and 3 and return true. The
    // third makes taken_ 3 and returns false, so three frames go out and the last one is all 3s.
    bool TakeNext(const std::function<bool()>&) override {
        if (++taken_ >= stopAfter_) return false;
        // Alternating between the two banks leaves the bank just handed to the stream untouched
        // while the next one is filled.
        bank_ ^= 1;
        Fill(bank_, static_cast<uint8_t>(taken_ + 1));
        return true;
    }
    void Begin() override { ++begun; }
    void End() override { ++ended; }
    int begun = 0;
    int ended = 0;

  private:
    void Fill(int bank, uint8_t value) {
        // The first kBankHeaderRoom bytes of each bank are left alone; only the plane data after
        // them carries the frame number.
        std::fill(banks_[bank].begin() + kBankHeaderRoom, banks_[bank].end(), value);
    }
    std::array<std::vector<uint8_t>, 2> banks_{std::vector<uint8_t>(50 + 70000),
                                               std::vector<uint8_t>(50 + 70000)};
    int bank_ = 0;
    int taken_ = 0;
    int stopAfter_;
};

class FrameStream : public testing::Test {
  protected:
    FrameStream() {
        // Frames the stream sends through the fake link reach the simulated card, and the card's
        // answers come back the same way.
        cardsim::AttachToFakeLink(card, fake);
        fake.ExpectCard(card.Config().mac);
        frame.SetAddresses(card.Config().mac, fake.LocalMac());
        plan.model = "QM-B";
        plan.mode = "同步+单色";
        plan.scan = "16扫";
        plan.fold = "直行";
        plan.width = 256;
        plan.height = 16;
    }
    TransferResult Stream(int frames, TransferLink kind = TransferLink::Raw,
                          std::function<bool()> groupSync = {}) {
        NumberedFrames source(frames);
        // The test only needs the raw link fake, the command frame and the link kind; the progress
        // callback does nothing.
        const TransferContext context{fake, frame, kind, false, {}, [](auto) {}, nullptr};
        TransferResult r = StreamFrames(context, plan, source, groupSync, &framesSent);
        // Begin and End must pair up on every way the stream ends, failures included.
        EXPECT_EQ(source.begun, source.ended);
        return r;
    }
    // (A, length) of each block frame sent, in order.
    std::vector<std::pair<int, int>> Blocks() const {
        std::vector<std::pair<int, int>> blocks;
        for (const auto& f : fake.Sent())
            if (f[42] == 0x03) blocks.emplace_back(f[44] | f[45] << 8, f[48] << 8 | f[49]);
        return blocks;
    }

    cardsim::CardSimulator card;
    FakeLink fake;
    CommandFrame frame;
    TransferPlan plan;
    std::atomic<int32_t> framesSent{0};
};

TEST_F(FrameStream, FourFullBlocksThenTheSwapAndTheCardShowsTheLastFrame) {
    const TransferResult r = Stream(3);
    EXPECT_EQ(r.end, TransferEnd::Stopped);
    EXPECT_EQ(r.framesSent, 3);
    EXPECT_EQ(framesSent, 3);
    // A 256×16 plane is 4096 bytes: four 1024-byte blocks, with A advancing 4 per block.
    const std::vector<std::pair<int, int>> oneFrame = {{0, 1024}, {4, 1024}, {8, 1024}, {12, 1024}};
    auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 12u);
    EXPECT_EQ(std::vector(blocks.begin(), blocks.begin() + 4), oneFrame);
    EXPECT_EQ(card.Swaps(), 3);
    EXPECT_EQ(card.ShownFrame(0, 4096), std::vector<uint8_t>(4096, 3));
    const auto codes = card.ReceivedCommands();
    // The stream opens with 0x09 (the sync-mode switch) and closes with the end command 0x02.
    EXPECT_EQ(codes.front(), 0x09);
    EXPECT_EQ(codes.back(), 0x02);
}

TEST_F(FrameStream, DualColourOnQmBStartsThePlane2At0x39) {
    plan.mode = "同步+双色";
    plan.width = 200;
    Stream(1);
    // Width 200 gives 3200 bytes per plane, or three 1024 blocks plus one of 128. On QM-B the
    // second plane's blocks restart at 0x39.
    EXPECT_EQ(Blocks(), (std::vector<std::pair<int, int>>{
                            {0, 1024}, {4, 1024}, {8, 1024}, {12, 128},
                            {0x39, 1024}, {0x3D, 1024}, {0x41, 1024}, {0x45, 128}}));
}

TEST_F(FrameStream, PlaneSizesAndRefusals) {
    struct Case {
        std::string model, mode, scan, fold;
        int width;
        std::optional<long> size;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"QM-B", "同步+单色", "16扫", "直行", 256, 4096, false},
        {"QM-E", "同步+单色", "静态", "直行", 256, 256, false},
        {"QM-B", "同步+单色", "静态", "直行", 256, 256, true},  // the older card lacks it
        {"QM-B", "同步+单色", "4扫", "8列上折3次", 256, 4096, false},
        {"QM-B", "同步+双色", "16扫", "直行", 1024, 16384, true},   // past 0x39 and the bank
        {"QM-E", "同步+双色", "16扫", "直行", 832, 13312, true},    // past 0x32
        {"QM-E", "同步+双色", "16扫", "直行", 800, 12800, false},
        {"QM-D", "同步+双色", "16扫", "直行", 800, 12800, false},
    };
    for (const Case& c : cases) {
        TransferPlan p;
        p.model = c.model;
        p.mode = c.mode;
        p.scan = c.scan;
        p.fold = c.fold;
        p.width = c.width;
        p.height = 16;
        EXPECT_EQ(StreamPlaneSize(p), c.size) << c.model << c.scan << c.fold << c.width;
        EXPECT_EQ(!StreamRefusal(p).empty(), c.refused) << c.model << " " << c.width << StreamRefusal(p);
    }
    EXPECT_EQ(Plane2Start("QM-D", 4096 + 128), 16);
    EXPECT_EQ(Plane2Start("QM-2A-6432", 0), 0x15);
}

TEST_F(FrameStream, EveryWayTheStreamEnds) {
    // A block never answered: 101 sends, then the timeout, no end command.
    card.SetFaults({.silent = 100000, .onlyCode = 0x03});
    TransferResult r = Stream(5);
    EXPECT_EQ(r.end, TransferEnd::Failed);
    EXPECT_EQ(r.message, "通讯超时");
    EXPECT_EQ(Blocks().size(), 101u);
    EXPECT_EQ(card.ReceivedCommands().back(), 0x03);
}

TEST_F(FrameStream, OverUdpACardSilentOnSyncModeStillGetsTheStream) {
    card.SetFaults({.silent = 100000, .onlyCode = 0x09});
    // Over UDP the stream goes on without an answer to 0x09: two frames give eight blocks and two
    // swaps.
    const TransferResult r = Stream(2, TransferLink::Udp);
    EXPECT_EQ(r.end, TransferEnd::Stopped);
    EXPECT_EQ(Blocks().size(), 8u);
    EXPECT_EQ(card.Swaps(), 2);
}

TEST_F(FrameStream, RawEthernetNeedsSomeAnswerToSyncMode) {
    card.SetFaults({.silent = 100000, .onlyCode = 0x09});
    // On the raw link the missing answer fails the stream before any block is sent.
    const TransferResult r = Stream(2);
    EXPECT_EQ(r.message, "切换同步模式错误");
    EXPECT_TRUE(Blocks().empty());
}

TEST_F(FrameStream, GroupSyncTakesOverAfterTheCurrentFrameWithoutTheEndCommand) {
    int frames = 0;
    // groupSync returns true on its second call. The stream ends Done after two frames and skips
    // the end command, leaving the card to the group.
    const TransferResult r = Stream(100, TransferLink::Raw, [&] { return ++frames == 2; });
    EXPECT_EQ(r.end, TransferEnd::Done);
    EXPECT_EQ(r.framesSent, 2);
    EXPECT_NE(card.ReceivedCommands().back(), 0x02);
}

}  // namespace
}  // namespace cardlink
