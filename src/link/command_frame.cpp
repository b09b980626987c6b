/*
 * Builds the controller's 50-byte frame header and the spans a link sends from it. The command
 * table gives each code a default frame length and length-field value, which
 * CommandFrame::SetCommand falls back to. WriteHeader lays out the fields and zeroes the reserved
 * bytes. The ToSend functions pair one buffer with a raw length and a datagram length counted from
 * byte 42. PlanBlocks and FrameBlockInPlace split a plane into 1024-byte blocks and write each
 * block's header directly in front of it.
 */
#include "link/command_frame.h"

#include <algorithm>
#include <cstring>

namespace cardlink {

namespace {

constexpr uint16_t kNoData = 0;
constexpr uint16_t kFullBlock = kPayloadSize;

constexpr CommandInfo kCommandSet[] = {
    {Command::Connect, "connect", kHeaderSize, kNoData, false},
    {Command::Disconnect, "disconnect", kHeaderSize, kNoData, false},
    {Command::WriteBlock, "write block", kFullFrameSize, kFullBlock, true},
    {Command::Swap, "swap", kSwapFrameSize, kNoData, false},
    {Command::SetClock, "set clock", kFullFrameSize, kFullBlock, true},
    {Command::WriteSettings, "write settings", kFullFrameSize, kFullBlock, true},
    {Command::FindCards, "find cards", kHeaderSize, kNoData, false},
    {Command::SyncMode, "synchronous mode", kHeaderSize, kNoData, false},
    {Command::OfflineMode, "offline mode", kHeaderSize, kNoData, false},
    {Command::ReadSettings, "read settings", kHeaderSize, kNoData, false},
    {Command::UnitTestOn, "unit-board test on", kFullFrameSize, kFullBlock, false},
    {Command::UnitTestOff, "unit-board test off", kFullFrameSize, kFullBlock, false},
    {Command::WriteMac, "write MAC", kFullFrameSize, kFullBlock, true},
    {Command::EnableUart, "enable UART", kFullFrameSize, kFullBlock, false},
    {Command::MemoryTest, "memory test", kFullFrameSize, kFullBlock, false},
    {Command::ReadVersion, "read version", kFullFrameSize, kFullBlock, false},
    {Command::PasswordQuery, "password query", kHeaderSize, kNoData, false},
};

}  // namespace

std::span<const CommandInfo> CommandSet() {
    return kCommandSet;
}

// This is a linear search of the table; a code that is not listed, such as 0x08, gives null.
const CommandInfo* FindCommand(uint8_t code) {
    for (const CommandInfo& info : kCommandSet)
        if (static_cast<uint8_t>(info.code) == code) return &info;
    return nullptr;
}

bool WriteHeader(std::span<uint8_t> out, const FrameHeader& header) {
    if (out.size() < kHeaderSize) return false;
    // Building in a zeroed array first keeps bytes 14-41 zero. Address words go out low byte first
    // and the length high byte first, so a length of 1024 becomes 04 00 at bytes 48-49.
    std::array<uint8_t, kHeaderSize> bytes{};
    std::copy(header.destination.begin(), header.destination.end(), bytes.begin());
    std::copy(header.source.begin(), header.source.end(), bytes.begin() + 6);
    bytes[12] = kEtherType >> 8;
    bytes[13] = kEtherType & 0xFF;
    bytes[42] = static_cast<uint8_t>(header.command);
    bytes[43] = static_cast<uint8_t>(header.command);
    bytes[44] = header.addressA & 0xFF;
    bytes[45] = header.addressA >> 8;
    bytes[46] = header.addressB & 0xFF;
    bytes[47] = header.addressB >> 8;
    bytes[48] = header.dataLength >> 8;
    bytes[49] = header.dataLength & 0xFF;
    // memmove: the header may be copied from bytes that overlap its target.
    std::memmove(out.data(), bytes.data(), bytes.size());
    return true;
}

OutgoingFrame CommandToSend(std::span<const uint8_t> frame, size_t frameLength) {
    // A 1074-byte frame gives a 1032-byte datagram. Any shorter length, such as 50, is used as it
    // is, so that datagram reaches up to byte 92 of the buffer.
    const size_t udp = frameLength >= kFullFrameSize ? frameLength - kUdpOffset : frameLength;
    return {frame, frameLength, udp};
}

OutgoingFrame BlockToSend(std::span<const uint8_t> blockFrame) {
    return {blockFrame, kFullFrameSize, kUdpBlockDatagramSize};
}

OutgoingFrame HeaderOnlyToSend(std::span<const uint8_t> frame, size_t frameLength) {
    // A 50-byte command gives 8 bytes and the 60-byte swap gives 18; 42 bytes or fewer give an
    // empty datagram.
    const size_t udp = frameLength > kUdpOffset ? frameLength - kUdpOffset : 0;
    return {frame, frameLength, udp};
}

CommandFrame::CommandFrame(size_t payloadCapacity)
    : bytes_(kHeaderSize + std::max(payloadCapacity, kPayloadSize), 0) {}

void CommandFrame::SetAddresses(const MacAddress& destination, const MacAddress& source) {
    std::copy(destination.begin(), destination.end(), bytes_.begin());
    std::copy(source.begin(), source.end(), bytes_.begin() + 6);
    bytes_[12] = kEtherType >> 8;
    bytes_[13] = kEtherType & 0xFF;
}

void CommandFrame::SetCommand(Command command, uint16_t a, uint16_t b,
                              std::optional<uint16_t> dataLength, size_t frameLength) {
    const CommandInfo* info = FindCommand(static_cast<uint8_t>(command));
    // Starting from the stored header keeps the MAC addresses set by SetAddresses. An unlisted
    // command gets length 0 and a 50-byte frame.
    FrameHeader header = Header();
    header.command = command;
    header.addressA = a;
    header.addressB = b;
    header.dataLength = dataLength.value_or(info ? info->dataLength : kNoData);
    WriteHeader(bytes_, header);
    if (frameLength == 0) frameLength = info ? info->frameLength : kHeaderSize;
    // The buffer holds at least 1074 bytes, and the frame length is never allowed to pass it.
    frameLength_ = std::min(frameLength, bytes_.size());
}

void CommandFrame::ClearPayload() {
    std::fill(bytes_.begin() + kHeaderSize, bytes_.end(), uint8_t{0});
}

FrameHeader CommandFrame::Header() const {
    FrameHeader header;
    std::copy_n(bytes_.begin(), 6, header.destination.begin());
    std::copy_n(bytes_.begin() + 6, 6, header.source.begin());
    header.command = static_cast<Command>(bytes_[42]);
    header.addressA = static_cast<uint16_t>(bytes_[44] | bytes_[45] << 8);
    header.addressB = static_cast<uint16_t>(bytes_[46] | bytes_[47] << 8);
    header.dataLength = static_cast<uint16_t>(bytes_[48] << 8 | bytes_[49]);
    return header;
}

BlockPlan PlanBlocks(size_t planeSize) {
    // A 2500-byte plane gives two full blocks and a last block of 452 bytes, three in all.
    return {planeSize / kPayloadSize, planeSize % kPayloadSize};
}

std::span<uint8_t> FrameBlockInPlace(std::span<uint8_t> storage, size_t planeOffset,
                                     size_t planeSize, size_t k, FrameHeader header) {
    const BlockPlan plan = PlanBlocks(planeSize);
    if (k >= plan.BlockCount() || planeOffset < kHeaderSize) return {};
    // Block k's header covers the last 50 bytes of block k - 1, so blocks are framed and sent in
    // ascending order, each one before the next is framed. With planeOffset 50, block 1's frame
    // starts at byte 1024.
    const size_t start = planeOffset + kPayloadSize * k - kHeaderSize;
    if (start + kFullFrameSize > storage.size()) return {};
    header.dataLength = plan.LengthOf(k);
    std::span<uint8_t> frame = storage.subspan(start, kFullFrameSize);
    WriteHeader(frame, header);
    return frame;
}

}  // namespace cardlink
