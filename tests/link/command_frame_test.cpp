#include "link/command_frame.h"

#include <gtest/gtest.h>

#include <numeric>

namespace cardlink {
namespace {

const MacAddress kCard{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const MacAddress kLocal{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

std::vector<uint8_t> Bytes(std::span<const uint8_t> span) {
    return {span.begin(), span.end()};
}

TEST(CommandFrame, EveryCommandHasItsHeaderFrameLengthAndLengthField) {
    // Commands sent as a whole 1074-byte frame say 04 00 in their length
    // field, whether or not they carry a payload; bare commands and the swap
    // say 00 00.
    const struct {
        Command code;
        size_t frameLength;
        uint8_t lengthHigh;
    } cases[] = {
        {Command::Connect, 50, 0},       {Command::Disconnect, 50, 0},
        {Command::WriteBlock, 1074, 4},  {Command::Swap, 60, 0},
        {Command::SetClock, 1074, 4},    {Command::WriteSettings, 1074, 4},
        {Command::FindCards, 50, 0},     {Command::SyncMode, 50, 0},
        {Command::OfflineMode, 50, 0},   {Command::ReadSettings, 50, 0},
        {Command::UnitTestOn, 1074, 4},  {Command::UnitTestOff, 1074, 4},
        {Command::WriteMac, 1074, 4},    {Command::EnableUart, 1074, 4},
        {Command::MemoryTest, 1074, 4},  {Command::ReadVersion, 1074, 4},
        {Command::PasswordQuery, 50, 0},
    };
    EXPECT_EQ(CommandSet().size(), std::size(cases));
    for (const auto& c : cases) {
        CommandFrame frame;
        frame.SetAddresses(kCard, kLocal);
        // A frame used before for another command keeps none of its header.
        frame.SetCommand(Command::WriteBlock, 0x0F00, 0x0001, 512);
        frame.SetCommand(c.code);
        const auto bytes = frame.Bytes();
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(frame.FrameLength(), c.frameLength);
        EXPECT_EQ(Bytes(bytes.first(6)), Bytes(kCard));
        EXPECT_EQ(Bytes(bytes.subspan(6, 6)), Bytes(kLocal));
        EXPECT_EQ(bytes[12], 0x55);
        EXPECT_EQ(bytes[13], 0xAA);
        for (size_t i = 14; i < 42; ++i) EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
        EXPECT_EQ(bytes[42], static_cast<uint8_t>(c.code));
        EXPECT_EQ(bytes[43], static_cast<uint8_t>(c.code));
        for (size_t i = 44; i < 48; ++i) EXPECT_EQ(bytes[i], 0) << "address byte " << i;
        EXPECT_EQ(bytes[48], c.lengthHigh);
        EXPECT_EQ(bytes[49], 0);
        // A command datagram carries as many bytes as the frame from byte 42
        // on, the whole frame's 1032 bytes at most.
        const OutgoingFrame out = frame.ForCommand();
        ASSERT_TRUE(out.Valid());
        EXPECT_EQ(out.Raw().size(), c.frameLength);
        EXPECT_EQ(out.Udp().size(), c.frameLength == 1074 ? 1032u : c.frameLength);
        EXPECT_EQ(out.Udp()[0], static_cast<uint8_t>(c.code));
    }
}

TEST(CommandFrame, AddressWordsAreLittleEndianAndLengthBigEndian) {
    CommandFrame frame;
    frame.SetCommand(Command::WriteBlock, 0x0F00, 0x0001, 0x0400);
    const auto b = frame.Bytes();
    EXPECT_EQ(Bytes(b.subspan(44, 6)), (std::vector<uint8_t>{0x00, 0x0F, 0x01, 0x00, 0x04, 0x00}));
    frame.SetCommand(Command::WriteBlock, 12, 12, 512);
    EXPECT_EQ(Bytes(b.subspan(44, 6)), (std::vector<uint8_t>{12, 0, 12, 0, 0x02, 0x00}));
    EXPECT_EQ(SectorLow(0x12345678), 0x5678);
    EXPECT_EQ(SectorHigh(0x12345678), 0x1234);
}

TEST(CommandFrame, DatagramShapesPerUse) {
    CommandFrame frame;
    frame.SetCommand(Command::Swap);
    EXPECT_EQ(frame.ForCommand().Udp().size(), 60u);     // the stream's swap
    EXPECT_EQ(frame.ForHeaderOnly().Udp().size(), 18u);  // the frame link's swap
    frame.SetCommand(Command::SyncMode);
    EXPECT_EQ(frame.ForHeaderOnly().Udp().size(), 8u);
    EXPECT_EQ(frame.ForHeaderOnly().Udp()[0], 0x09);
    const OutgoingFrame block = BlockToSend(frame.Bytes().first(kFullFrameSize));
    EXPECT_EQ(block.Raw().size(), 1074u);
    EXPECT_EQ(block.Udp().size(), 1032u);
    // A frame too short for its datagram is refused rather than read past.
    EXPECT_FALSE(CommandToSend(frame.Bytes().first(60), 60).Valid());
}

// Plane storage as a frame bank lays it out: the 50 header bytes, then the plane.
struct Bank {
    explicit Bank(size_t planeSize) : storage(kHeaderSize + planeSize + kPayloadSize, 0) {
        std::iota(storage.begin() + kHeaderSize, storage.begin() + kHeaderSize + planeSize,
                  uint8_t{1});
    }
    std::vector<uint8_t> storage;
};

TEST(InPlaceFraming, BlocksOfAPlane) {
    const struct {
        size_t planeSize;
        size_t k;
        size_t frameStart;  // in the bank, whose plane starts at byte 50
        uint8_t lengthHigh, lengthLow;
    } cases[] = {
        {4096, 0, 0, 0x04, 0x00},     // first block: the buffer's own header
        {4096, 1, 1024, 0x04, 0x00},  // middle block
        {4096, 3, 3072, 0x04, 0x00},  // last full block
        {3200, 3, 3072, 0x00, 0x80},  // short last block of 128 bytes
        {512, 0, 0, 0x02, 0x00},      // a plane shorter than one block
        {6400, 6, 6144, 0x01, 0x00},  // 400 wide, 16 rows: last block of 256
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.planeSize << " bytes, block " << c.k);
        Bank bank(c.planeSize);
        const std::vector<uint8_t> plane(bank.storage.begin() + kHeaderSize,
                                         bank.storage.begin() + kHeaderSize + c.planeSize);
        const auto address = static_cast<uint16_t>(4 * c.k);
        FrameHeader header{kCard, kLocal, Command::WriteBlock, address, address, 0};
        const auto frame = FrameBlockInPlace(bank.storage, kHeaderSize, c.planeSize, c.k, header);
        ASSERT_EQ(frame.size(), kFullFrameSize);
        // The frame begins 50 bytes before the block and ends where the block area ends.
        EXPECT_EQ(frame.data(), bank.storage.data() + c.frameStart);
        EXPECT_EQ(frame[42], 0x03);
        EXPECT_EQ(frame[48], c.lengthHigh);
        EXPECT_EQ(frame[49], c.lengthLow);
        const size_t blockBytes = static_cast<size_t>(c.lengthHigh << 8 | c.lengthLow);
        EXPECT_EQ(Bytes(frame.subspan(kHeaderSize, blockBytes)),
                  Bytes(std::span(plane).subspan(1024 * c.k, blockBytes)));
    }
}

TEST(InPlaceFraming, BlockThreeLiesAt3022AndEndsAt4096) {
    Bank bank(4096);
    const auto frame = FrameBlockInPlace(bank.storage, kHeaderSize, 4096, 3, {});
    const uint8_t* plane = bank.storage.data() + kHeaderSize;
    EXPECT_EQ(frame.data(), plane + 3022);
    EXPECT_EQ(frame.data() + frame.size(), plane + 4096);
}

TEST(InPlaceFraming, RefusesStorageWithoutRoom) {
    Bank bank(4096);
    EXPECT_TRUE(FrameBlockInPlace(bank.storage, kHeaderSize, 4096, 4, {}).empty());  // no block 4
    EXPECT_TRUE(FrameBlockInPlace(bank.storage, 10, 4096, 0, {}).empty());  // no header room
    std::vector<uint8_t> tight(kHeaderSize + 2000);
    EXPECT_TRUE(FrameBlockInPlace(tight, kHeaderSize, 2000, 1, {}).empty());  // no whole block area
}

TEST(BlockPlan, CountsFullAndLastBlocks) {
    EXPECT_EQ(PlanBlocks(4096).BlockCount(), 4u);
    EXPECT_EQ(PlanBlocks(3200).fullBlocks, 3u);
    EXPECT_EQ(PlanBlocks(3200).lastBlockBytes, 128u);
    EXPECT_EQ(PlanBlocks(3200).LengthOf(3), 128);
    EXPECT_EQ(PlanBlocks(0).BlockCount(), 0u);
}

}  // namespace
}  // namespace cardlink
