// The simulated card answers the whole command set over the in-memory link
// and keeps what it was sent, so exchanges can be checked byte for byte.
#include "cardsim/card_simulator.h"

#include <gtest/gtest.h>

#include <numeric>

#include "cardsim/fake_card.h"
#include "link/exchange.h"
#include "link/fake_link.h"

namespace cardlink {
namespace {

// The card is attached to the in-memory link, and the fixture's frame is addressed to the card's
// MAC from the link's local MAC, so every helper below talks to this card.
class SimulatedCard : public testing::Test {
  protected:
    SimulatedCard() {
        cardsim::AttachToFakeLink(card, fake);
        fake.ExpectCard(card.Config().mac);
        frame.SetAddresses(card.Config().mac, fake.LocalMac());
    }

    ExchangeResult Send(const OutgoingFrame& out, std::initializer_list<Reply> expected) {
        // The exchange is accepted only when the card's reply is one of the expected kinds; each
        // call polls under PollPolicy::Polled(5).
        return SendUntilReply(fake, out, std::vector<Reply>(expected), PollPolicy::Polled(5), 1);
    }
    // Only the command is set, and the payload stays as it is, so a payload copied in beforehand
    // (the clock bytes) goes out with it.
    ExchangeResult Command(cardlink::Command code, std::initializer_list<Reply> expected) {
        frame.SetCommand(code);
        return Send(frame.ForCommand(), expected);
    }
    std::vector<uint8_t> LastReply() {
        // The predicate accepts any reply, so the first reply is returned whatever its kind, or an
        // empty vector if none came.
        const ExchangeResult r = SendUntil(fake, frame.ForCommand(), PollPolicy::Polled(5), 1,
                                           [](auto) { return true; });
        return r.reply ? r.reply->bytes : std::vector<uint8_t>{};
    }

    cardsim::CardSimulator card;
    FakeLink fake;
    CommandFrame frame{32000};
};

TEST_F(SimulatedCard, StoresAnOfflineUploadFromSector3840) {
    ASSERT_TRUE(Command(Command::Connect, {Reply::Connected}).accepted);
    ASSERT_TRUE(Command(Command::OfflineMode, {Reply::OfflineMode}).accepted);
    // A 1536-byte file: one whole block, then 512 bytes and 512 zeros.
    std::vector<uint8_t> file(1536);
    // Values start at 7 and wrap past 255 because they are uint8_t.
    std::iota(file.begin(), file.end(), uint8_t{7});
    uint32_t sector = 3840;
    for (size_t at = 0; at < file.size(); at += 1024) {
        frame.ClearPayload();
        // Block one takes 1024 bytes and block two the remaining 512; the cleared payload pads
        // block two with 512 zeros.
        const size_t count = std::min<size_t>(1024, file.size() - at);
        std::copy_n(file.begin() + static_cast<long>(at), count, frame.Payload().begin());
        // Each 1024-byte block fills two 512-byte sectors, hence sector += 2; the sector number is
        // split into the low and high address fields.
        frame.SetCommand(Command::WriteBlock, SectorLow(sector), SectorHigh(sector), 1024);
        // An SD card answers SdWritten; FlashWritten is accepted as well.
        ASSERT_TRUE(Send(frame.ForCommand(), {Reply::SdWritten, Reply::FlashWritten}).accepted);
        sector += 2;
    }
    for (uint32_t s = 0; s < 3; ++s) {
        const auto stored = card.Sector(3840 + s);
        ASSERT_TRUE(stored.has_value());
        // Sector 3840 + s must hold the file bytes from offset 512 × s.
        EXPECT_TRUE(std::equal(stored->begin(), stored->end(), file.begin() + 512 * s));
    }
    const auto padding = card.Sector(3843);
    ASSERT_TRUE(padding.has_value());
    // Sector 3843 comes from the padded half of block two, so all 512 of its bytes are zero.
    EXPECT_EQ(std::count(padding->begin(), padding->end(), 0), 512);
    // Nothing is stored below the first sector written.
    EXPECT_FALSE(card.Sector(3839).has_value());
    EXPECT_TRUE(Command(Command::Disconnect, {Reply::Disconnected}).accepted);
    EXPECT_FALSE(card.Connected());
}

TEST_F(SimulatedCard, FlashCardsAnswerWithTheFlashText) {
    // A second card with flash storage on its own link, so only FlashWritten counts as success.
    cardsim::CardSimulator flash({.storage = cardsim::StorageKind::Flash});
    FakeLink link;
    cardsim::AttachToFakeLink(flash, link);
    frame.SetCommand(Command::WriteBlock, 3840, 0, 1024);
    const ExchangeResult r = SendUntilReply(
        link, frame.ForCommand(), std::array{Reply::FlashWritten}, PollPolicy::Polled(1), 1);
    EXPECT_TRUE(r.accepted);
}

TEST_F(SimulatedCard, WritesFrameMemoryBlockByBlockAndShowsItOnSwap) {
    // Frame-memory writes are sent after the card is switched to sync mode.
    ASSERT_TRUE(Command(Command::SyncMode, {Reply::SyncMode}).accepted);
    // A plane of 3200 bytes in the frame buffer, framed in place: blocks at
    // A = 0, 4, 8 and a last block of 128 bytes at A = 12.
    const size_t planeSize = 3200;
    std::vector<uint8_t> plane(planeSize);
    std::iota(plane.begin(), plane.end(), uint8_t{1});
    // The plane is copied straight into the payload so that each block can be framed in place over
    // it.
    std::copy(plane.begin(), plane.end(), frame.Payload().begin());
    const FrameHeader base = frame.Header();
    // 3200 bytes give three full 1024-byte blocks and one of 3200 − 3072 = 128 bytes.
    const BlockPlan blocks = PlanBlocks(planeSize);
    uint16_t a = 0;
    for (size_t k = 0; k < blocks.BlockCount(); ++k) {
        // Every block starts from a copy of the base header and gets its own command and
        // addresses.
        FrameHeader header = base;
        header.command = Command::WriteBlock;
        header.addressA = header.addressB = a;
        // Block k is framed inside frame.Bytes() over the plane that follows the header of
        // kHeaderSize bytes.
        const auto block = FrameBlockInPlace(frame.Bytes(), kHeaderSize, planeSize, k, header);
        ASSERT_FALSE(block.empty());
        ASSERT_TRUE(Send(BlockToSend(block), {Reply::SramWritten}).accepted) << "block " << k;
        // A steps by 4 only after a full block, giving 0, 4, 8 and then 12 for the last block.
        if (k < blocks.fullBlocks) a = static_cast<uint16_t>(a + 4);
    }
    EXPECT_EQ(card.FrameMemory(0, planeSize), plane);
    // Written frame memory is not shown until a swap.
    EXPECT_EQ(card.ShownFrame(0, planeSize), std::vector<uint8_t>(planeSize, 0));
    ASSERT_TRUE(Command(Command::Swap, {Reply::Swapped}).accepted);
    EXPECT_EQ(card.ShownFrame(0, planeSize), plane);
    EXPECT_EQ(card.Swaps(), 1);
    // The card got four 1074-byte block frames.
    int blockFrames = 0;
    for (const auto& received : card.Received())
        if (received[42] == 0x03 && received.size() == kFullFrameSize) ++blockFrames;
    EXPECT_EQ(blockFrames, 4);
}

TEST_F(SimulatedCard, KeepsTheSettingsBlockAsRawBytesAndAddsItsOwn) {
    std::array<uint8_t, 512> block{};
    // The values 0 to 255 run twice through the 512 bytes.
    std::iota(block.begin(), block.end(), uint8_t{0});
    frame.ClearPayload();
    std::copy(block.begin(), block.end(), frame.Payload().begin());
    frame.SetCommand(Command::WriteSettings, 0, 0, 1024);
    ASSERT_TRUE(Send(frame.ForCommand(), {Reply::SettingsWritten}).accepted);
    // The card stores the block exactly as sent.
    EXPECT_EQ(card.SettingsBlock(), block);

    frame.SetCommand(Command::ReadSettings);
    const auto read = SettingsBlockOf(LastReply());
    ASSERT_TRUE(read.has_value());
    // Bytes the card does not fill in itself read back as written.
    EXPECT_EQ((*read)[0], 0);
    EXPECT_EQ((*read)[100], 100);
    // Byte 9 is replaced with the card's own model code.
    EXPECT_EQ((*read)[9], card.Config().modelCode);
    // Bytes 83 to 86 form a little-endian 32-bit value; 2000 is D0 07 00 00.
    const uint32_t kb = (*read)[83] | (*read)[84] << 8 | (*read)[85] << 16 | (*read)[86] << 24;
    EXPECT_EQ(kb, 2000u);
}

TEST_F(SimulatedCard, AnswersTheMaintenanceCommands) {
    frame.ClearPayload();
    const uint8_t clock[] = {0x1C, 0x04, 0x15, 0x0A, 0x05, 0x0C, 0x1A};
    // The clock goes into the payload before Command, which leaves the payload untouched.
    std::copy(std::begin(clock), std::end(clock), frame.Payload().begin());
    EXPECT_TRUE(Command(Command::SetClock, {Reply::ClockChecked}).accepted);
    EXPECT_EQ(card.Clock(), (std::array<uint8_t, 7>{0x1C, 0x04, 0x15, 0x0A, 0x05, 0x0C, 0x1A}));

    EXPECT_TRUE(Command(Command::UnitTestOn, {Reply::TestEntered}).accepted);
    EXPECT_TRUE(card.UnitTest());
    EXPECT_TRUE(Command(Command::UnitTestOff, {Reply::TestLeft}).accepted);
    EXPECT_FALSE(card.UnitTest());
    EXPECT_TRUE(Command(Command::EnableUart, {Reply::UartSet}).accepted);
    EXPECT_TRUE(card.UartEnabled());
    EXPECT_TRUE(Command(Command::MemoryTest, {Reply::MemoryTested}).accepted);
    EXPECT_TRUE(Command(Command::WriteMac, {Reply::MacWritten}).accepted);

    frame.SetCommand(Command::ReadVersion);
    EXPECT_EQ(VersionText(LastReply()), card.Config().version);
    frame.SetCommand(Command::PasswordQuery);
    EXPECT_TRUE(PasswordReplyMatches(LastReply(), card.Config().password));
    // A password other than the card's must not match.
    EXPECT_FALSE(PasswordReplyMatches(LastReply(), "000000"));
    frame.SetCommand(Command::FindCards);
    EXPECT_FALSE(LastReply().empty());
}

TEST_F(SimulatedCard, IgnoresFramesForOtherCardsAndAnswersBroadcasts) {
    // A frame addressed to another card gets no frame back at all, so the exchange sees nothing to
    // read.
    frame.SetAddresses({0x00, 0x99, 0, 0, 0, 1}, fake.LocalMac());
    EXPECT_FALSE(Command(Command::Connect, {Reply::Connected}).lastReadGotFrame);
    frame.SetAddresses(kBroadcastMac, fake.LocalMac());
    EXPECT_TRUE(Command(Command::Connect, {Reply::Connected}).accepted);
    // Only the broadcast Connect was recorded; the frame for the other card left no trace.
    EXPECT_EQ(card.ReceivedCommands(), std::vector<uint8_t>{0x01});
}

}  // namespace
}  // namespace cardlink
