#pragma once
// The controller command frame: one layout for every exchange with a card.
//
//   0-5    destination MAC        6-11   source MAC       12-13  55 AA
//   14-41  reserved, zero         42, 43 command code, twice
//   44-45  address word A (LE)    46-47  address word B (LE)
//   48-49  data length, big-endian        50-1073  payload (1024 bytes)
//
// Raw Ethernet carries the frame itself; a UDP datagram is the frame from
// byte 42 on; card replies put their text at byte 44.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/mac_address.h"

namespace cardlink {

inline constexpr size_t kHeaderSize = 50;
inline constexpr size_t kPayloadSize = 1024;
inline constexpr size_t kFullFrameSize = kHeaderSize + kPayloadSize;  // 1074
inline constexpr size_t kSwapFrameSize = 60;
inline constexpr size_t kDeveloperFrameSize = 100;
inline constexpr size_t kUdpOffset = 42;
inline constexpr size_t kUdpBlockDatagramSize = kFullFrameSize - kUdpOffset;  // 1032
inline constexpr size_t kCommandOffset = 42;
inline constexpr size_t kReplyTextOffset = 44;
inline constexpr uint16_t kEtherType = 0x55AA;

enum class Command : uint8_t {
    Connect = 0x01,
    Disconnect = 0x02,
    WriteBlock = 0x03,
    Swap = 0x04,
    SetClock = 0x05,
    WriteSettings = 0x06,
    FindCards = 0x07,
    SyncMode = 0x09,
    OfflineMode = 0x0A,
    ReadSettings = 0x0B,
    UnitTestOn = 0x0D,
    UnitTestOff = 0x0E,
    WriteMac = 0x0F,
    EnableUart = 0x10,
    MemoryTest = 0x12,
    ReadVersion = 0x13,
    PasswordQuery = 0x14,
};

// One command of the card's command set with the frame length it is sent
// with (`FrameLength`), the value of its length field, and whether it carries
// a payload. Every command sent as a whole 1074-byte frame says 04 00 in its
// length field, payload or not; the others say 00 00.
struct CommandInfo {
    Command code;
    const char* name;
    size_t frameLength;
    uint16_t dataLength;
    bool hasPayload;
};

std::span<const CommandInfo> CommandSet();
const CommandInfo* FindCommand(uint8_t code);

struct FrameHeader {
    MacAddress destination{};
    MacAddress source{};
    Command command = Command::Connect;
    uint16_t addressA = 0;
    uint16_t addressB = 0;
    uint16_t dataLength = 0;
};

// Writes the 50 header bytes (reserved bytes zeroed) to the front of out.
// out must hold at least kHeaderSize bytes; returns false (writing nothing)
// when it does not.
bool WriteHeader(std::span<uint8_t> out, const FrameHeader& header);

// A card sector as the two address words of an offline block.
inline constexpr uint16_t SectorLow(uint32_t sector) {
    return static_cast<uint16_t>(sector);
}
inline constexpr uint16_t SectorHigh(uint32_t sector) {
    return static_cast<uint16_t>(sector >> 16);
}

// The bytes handed to a link for one send. frame starts at frame byte 0;
// raw Ethernet sends its first rawLength bytes, UDP sends udpLength bytes
// from byte 42 on.
struct OutgoingFrame {
    std::span<const uint8_t> frame;
    size_t rawLength = 0;
    size_t udpLength = 0;

    bool Valid() const {
        return rawLength <= frame.size() && kUdpOffset + udpLength <= frame.size();
    }
    std::span<const uint8_t> Raw() const { return frame.first(rawLength); }
    std::span<const uint8_t> Udp() const { return frame.subspan(kUdpOffset, udpLength); }
};

// A command of frameLength bytes: the same count goes out by raw Ethernet and
// as a datagram (a 50-byte command datagram carries header bytes 42-49 and
// the first 42 payload bytes), except that a whole 1074-byte frame goes as
// the 1032 bytes from byte 42 on, as a data block does: the datagram never
// reaches past the frame.
OutgoingFrame CommandToSend(std::span<const uint8_t> frame, size_t frameLength);
// A data block: 1074 bytes raw, a 1032-byte datagram.
OutgoingFrame BlockToSend(std::span<const uint8_t> blockFrame);
// The frame link's short datagrams: only the header bytes from 42 up to
// frameLength (8 bytes for a 50-byte command, 18 for the swap).
OutgoingFrame HeaderOnlyToSend(std::span<const uint8_t> frame, size_t frameLength);

// The program's frame buffer: the 50 header bytes followed by the payload
// area, which is also the start of plane storage for data blocks framed in
// place.
class CommandFrame {
  public:
    explicit CommandFrame(size_t payloadCapacity = kPayloadSize);

    std::span<uint8_t> Bytes() { return bytes_; }
    std::span<const uint8_t> Bytes() const { return bytes_; }
    std::span<uint8_t> Payload() { return std::span(bytes_).subspan(kHeaderSize); }

    void SetAddresses(const MacAddress& destination, const MacAddress& source);
    // Sets the code (bytes 42, 43), address words, length and `FrameLength`;
    // the payload is left as it is. Without a length or frame length the
    // command's own values from the command set are used.
    void SetCommand(Command command, uint16_t a = 0, uint16_t b = 0,
                    std::optional<uint16_t> dataLength = std::nullopt, size_t frameLength = 0);
    void ClearPayload();

    FrameHeader Header() const;
    size_t FrameLength() const { return frameLength_; }

    OutgoingFrame ForCommand() const { return CommandToSend(bytes_, frameLength_); }
    OutgoingFrame ForHeaderOnly() const { return HeaderOnlyToSend(bytes_, frameLength_); }

  private:
    std::vector<uint8_t> bytes_;
    size_t frameLength_ = kHeaderSize;
};

// Blocks of a plane of planeSize bytes: full 1024-byte blocks and one
// shorter last block of the remainder.
struct BlockPlan {
    size_t fullBlocks = 0;
    size_t lastBlockBytes = 0;

    size_t BlockCount() const { return fullBlocks + (lastBlockBytes > 0 ? 1 : 0); }
    // The big-endian length field's value of block k.
    uint16_t LengthOf(size_t k) const {
        return static_cast<uint16_t>(k < fullBlocks ? kPayloadSize : lastBlockBytes);
    }
};

BlockPlan PlanBlocks(size_t planeSize);

// Frames block k of the plane that lies at storage[planeOffset ..] in place:
// the header (with the block's length field) is written over the 50 bytes in
// front of the block, and the 1074 bytes from there are the frame. Needs
// 50 bytes before the plane and a whole 1024-byte block area after the block
// start; returns an empty span (touching nothing) when storage lacks them.
std::span<uint8_t> FrameBlockInPlace(std::span<uint8_t> storage, size_t planeOffset,
                                     size_t planeSize, size_t k, FrameHeader header);

}  // namespace cardlink
