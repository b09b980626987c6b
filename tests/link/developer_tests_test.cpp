// The developer's SRAM test against a simulated card that answers the buffer
// commands, the picture's bit planes and the time message.
#include "link/developer_tests.h"

#include <gtest/gtest.h>

#include <QImage>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/fake_link.h"
#include "platform/adapters.h"

namespace {

using namespace cardlink;

// A picture of one colour throughout, so every byte of its bit planes is the same and the block
// contents follow from the colour alone.
QImage Picture(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class SramTest : public testing::Test {
  protected:
    // The link answers only the developer card's MAC, and the frame goes from that card's address
    // to the link's own; connected starts at 0 so the tests can see the run set it.
    SramTest() {
        cardsim::AttachToFakeLink(card, link);
        link.ExpectCard(card.Config().mac);
        frame.SetAddresses(card.Config().mac, link.LocalMac());
    }
    // The block frames the card received: A, B and the length field.
    std::vector<std::array<int, 3>> Blocks() const {
        std::vector<std::array<int, 3>> blocks;
        for (const auto& f : card.Received())
            if (f[42] == 0x03)
                blocks.push_back({f[44] | f[45] << 8, f[46] | f[47] << 8, f[48] << 8 | f[49]});
        return blocks;
    }
    cardsim::CardSimulator card{{.developer = true}};
    FakeLink link;
    CommandFrame frame;
    uint8_t connected = 0;
};

TEST_F(SramTest, Picture64x32SendsOneBlockPerPlane) {
    std::chrono::nanoseconds now{0};
    // Each reading of this clock moves it 62 350 ms on, so the time between two readings shows as
    // 62.35秒 in the message.
    const SramTestResult r = RunSramTest(link, frame, connected, Picture(64, 32, qRgb(0, 0, 0)),
                                         [&] { return now += std::chrono::milliseconds(62350); });
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "所用时间62.35秒。");
    EXPECT_EQ(r.blocks, 2);
    EXPECT_EQ(connected, 1);
    // Connect, sync mode, 04, one block per plane, then 05; a 64×32 plane is 64 columns × 16 row
    // pairs = 1024 bytes, one whole block.
    EXPECT_EQ(card.ReceivedCommands(), (std::vector<uint8_t>{0x01, 0x09, 0x04, 0x03, 0x03, 0x05}));
    // The first plane goes to address 0 and the second to 0x983A, both with the full 1024-byte
    // length.
    EXPECT_EQ(Blocks(), (std::vector<std::array<int, 3>>{{0, 0, 1024}, {0x983A, 0x983A, 1024}}));
    // Black sets the band bits of both rows 0 and 16 in every byte.
    for (const auto& f : card.Received())
        if (f[42] == 0x03) {
            // Black is below half in every channel, so both band bits (rows r and r+16) are set in
            // the first payload byte (50) and the last (1073).
            ASSERT_EQ(f.size(), 1074u);
            EXPECT_EQ(f[50], 0x03);
            EXPECT_EQ(f[1073], 0x03);
        }
    // Every command outside the blocks goes as a 50-byte frame.
    for (const auto& f : card.Received())
        if (f[42] != 0x03) EXPECT_EQ(f.size(), 50u) << int(f[42]);
}

TEST_F(SramTest, Picture64x8SendsOnePartialBlockPerPlane) {
    const SramTestResult r =
        RunSramTest(link, frame, connected, Picture(64, 8, qRgb(255, 255, 255)));
    EXPECT_TRUE(r.ok) << r.message;
    // Eight rows fill only the first band: 64 × 8 = 512 bytes per plane, sent as one short block.
    EXPECT_EQ(Blocks(), (std::vector<std::array<int, 3>>{{0, 0, 512}, {0x983A, 0x983A, 512}}));
}

TEST_F(SramTest, TooWidePictureIsRefusedWithNothingSent) {
    // A width of 1001 is refused before any frame leaves, while 1000 runs, so 1000 is the widest
    // picture accepted.
    const SramTestResult r = RunSramTest(link, frame, connected, Picture(1001, 32, qRgb(0, 0, 0)));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kPictureTooLarge);
    EXPECT_TRUE(card.Received().empty());
    EXPECT_TRUE(RunSramTest(link, frame, connected, Picture(1000, 32, qRgb(0, 0, 0))).ok);
}

TEST(SramTestFailures, EachSilentStepNamesItself) {
    struct Case {
        uint8_t silentCode;
        const char* message;
    };
    const Case cases[] = {
        {0x01, "建立连接失败"}, {0x09, "切换同步模式错误"},     {0x04, "显示缓冲低位命令错误"},
        {0x03, "接收数据错误"}, {0x05, "网络缓冲低位命令错误"},
    };
    for (const Case& c : cases) {
        // The card stays silent to one command code only, so the run stops at that step: the last
        // command received is the silent one and the message names it.
        cardsim::CardSimulator card({.developer = true});
        card.SetFaults({.silent = 1000, .onlyCode = c.silentCode});
        FakeLink link;
        cardsim::AttachToFakeLink(card, link);
        link.ExpectCard(card.Config().mac);
        CommandFrame frame;
        frame.SetAddresses(card.Config().mac, link.LocalMac());
        uint8_t connected = 1;
        const SramTestResult r = RunSramTest(link, frame, connected, Picture(64, 32, 0));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(card.ReceivedCommands().back(), c.silentCode) << c.message;
    }
    // A card that is not in the developer mode answers 04 with the swap text.
    cardsim::CardSimulator plain;
    FakeLink link;
    cardsim::AttachToFakeLink(plain, link);
    CommandFrame frame;
    frame.SetAddresses(plain.Config().mac, link.LocalMac());
    uint8_t connected = 0;
    EXPECT_EQ(RunSramTest(link, frame, connected, Picture(64, 32, 0)).message,
              "显示缓冲低位命令错误");
    // The next send fails, which the run reports as a send error rather than as a silent card.
    link.FailSends(1);
    EXPECT_EQ(RunSramTest(link, frame, connected, Picture(64, 32, 0)).message, "发送数据错误");
}

TEST(SramTestFailures, EachReplyIsAwaitedAsLongAsTheWaitSays) {
    using namespace std::chrono_literals;
    struct Case {
        std::optional<PollPolicy> wait;  // none: the card's 100 ms
        std::chrono::milliseconds waited;
    };
    // With no wait given, the unanswered connect is read for the card's 100 ms; a timed policy of
    // 20 s stretches that one read to 20 s on the stepped clock.
    for (const Case& c : {Case{std::nullopt, 100ms}, Case{PollPolicy::Timed(20s), 20s}}) {
        cardsim::CardSimulator card({.developer = true});
        card.SetFaults({.silent = 1, .onlyCode = 0x01});
        FakeLink link;
        cardsim::AttachToFakeLink(card, link);
        link.ExpectCard(card.Config().mac);
        CommandFrame frame;
        frame.SetAddresses(card.Config().mac, link.LocalMac());
        uint8_t connected = 0;
        const auto start = link.Clock().Now();
        const SramTestResult r =
            c.wait ? RunSramTest(link, frame, connected, Picture(64, 32, 0), {}, *c.wait)
                   : RunSramTest(link, frame, connected, Picture(64, 32, 0));
        EXPECT_EQ(r.message, "建立连接失败");
        EXPECT_EQ(link.Clock().Now() - start, c.waited);
        EXPECT_EQ(link.Counters().reads, 1);
    }
}

TEST(SramPlanes, BitPerBandAndChannelBelowHalf) {
    // Each plane byte holds one column of a row pair: bit 0 for row r and bit 1 for row r+16, set
    // where that channel is below 0x80; pixel (2,17) lands at index 1 × 4 + 2 = 6.
    QImage image = Picture(4, 32, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(0, 0x7F, 0));      // red and green dark: band 0
    image.setPixel(1, 16, qRgb(0x80, 0x10, 0));  // green only: band 1
    image.setPixel(2, 17, qRgb(0x10, 0xFF, 0));  // red only: band 1, row 1
    const auto planes = EncodeSramPlanes(image);
    ASSERT_TRUE(planes);
    ASSERT_EQ(planes->red.size(), 64u);
    EXPECT_EQ(planes->red[1], 0x01);
    EXPECT_EQ(planes->green[1], 0x03);
    EXPECT_EQ(planes->red[4 + 2], 0x02);
    EXPECT_EQ(planes->green[4 + 2], 0x00);
    // Only red[1] and red[6] are set, so 62 of the 64 red bytes stay zero.
    EXPECT_EQ(std::count(planes->red.begin(), planes->red.end(), 0), 62);
}

TEST(DeveloperFrame, SecondAdapterAndTheFirst100Bytes) {
    // With one adapter there is none to choose; with three the second, index 1, is used.
    std::vector<platform::Adapter> adapters(1);
    EXPECT_FALSE(DeveloperFrameAdapter(adapters));
    adapters.resize(3);
    EXPECT_EQ(DeveloperFrameAdapter(adapters), 1u);
    FakeLink link;
    CommandFrame frame;
    frame.Bytes()[0] = 0x11;
    frame.Bytes()[99] = 0x99;
    // Only the frame's first 100 bytes go out, as one packet, so byte 99 is its last.
    ASSERT_TRUE(SendDeveloperFrame(link, frame));
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.Sent()[0].size(), 100u);
    EXPECT_EQ(link.Sent()[0][99], 0x99);
}

}  // namespace
