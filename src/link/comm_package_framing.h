#pragma once
// The serial package wire form: a head byte (twice with double marks), the
// payload with every head, tail or control byte preceded by a control byte,
// then the tail (twice with double marks).

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace cardlink {

struct FrameMarks {
    uint8_t head = 0xEB;
    uint8_t tail = 0xEE;
    uint8_t ctrl = 0xEC;
    bool doubleMark = true;
};

// The marks the controller cards use on their serial link.
inline constexpr FrameMarks kCardSerialMarks{0xAA, 0xBB, 0xCC, true};

// Largest encoded form of a payload of at most packageSize bytes.
inline size_t MaxEncodedSize(size_t packageSize) {
    return 2 * packageSize + 4;
}

// Encodes at most packageSize payload bytes into out; returns the encoded
// length, or 0 (writing nothing) when out is smaller than MaxEncodedSize.
size_t EncodePackage(std::span<const uint8_t> payload, const FrameMarks& marks, size_t packageSize,
                     std::span<uint8_t> out);
std::vector<uint8_t> EncodePackage(std::span<const uint8_t> payload, const FrameMarks& marks,
                                   size_t packageSize);

// The receiving state machine. Bytes beyond packageSize are dropped until the
// tail; a head inside a package drops the partial package and restarts.
class PackageDecoder {
  public:
    using Sink = std::function<void(std::span<const uint8_t> payload)>;

    PackageDecoder(const FrameMarks& marks, size_t packageSize);

    void SetMarks(const FrameMarks& marks) { marks_ = marks; }
    void SetPackageSize(size_t packageSize);
    void Reset();
    // Feeds bytes; every completed package goes to sink.
    void Feed(std::span<const uint8_t> bytes, const Sink& sink);

  private:
    FrameMarks marks_;
    size_t packageSize_;
    std::vector<uint8_t> record_;
    bool inPackage_ = false;
    bool escaped_ = false;
};

}  // namespace cardlink
