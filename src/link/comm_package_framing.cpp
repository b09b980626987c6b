/*
 * Turns a payload into the serial package wire form and back. EncodePackage writes the marks and
 * the control-escaped bytes into a caller buffer, or into a vector sized by MaxEncodedSize and
 * then shrunk to the encoded length. PackageDecoder rebuilds packages from incoming bytes. It
 * keeps its partial package and escape flag between Feed calls, so one package may arrive split
 * over many calls. SetPackageSize and Reset drop that state.
 */
#include "link/comm_package_framing.h"

#include <algorithm>

namespace cardlink {

size_t EncodePackage(std::span<const uint8_t> payload, const FrameMarks& marks, size_t packageSize,
                     std::span<uint8_t> out) {
    if (out.size() < MaxEncodedSize(packageSize)) return 0;
    const size_t count = std::min(payload.size(), packageSize);
    size_t at = 0;
    // With the default marks, payload 01 EB encodes as EB EB 01 EC EB EE EE, which is seven bytes.
    const int markCount = marks.doubleMark ? 2 : 1;
    for (int i = 0; i < markCount; ++i) out[at++] = marks.head;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = payload[i];
        if (b == marks.head || b == marks.tail || b == marks.ctrl) out[at++] = marks.ctrl;
        out[at++] = b;
    }
    for (int i = 0; i < markCount; ++i) out[at++] = marks.tail;
    return at;
}

std::vector<uint8_t> EncodePackage(std::span<const uint8_t> payload, const FrameMarks& marks,
                                   size_t packageSize) {
    std::vector<uint8_t> out(MaxEncodedSize(packageSize));
    out.resize(EncodePackage(payload, marks, packageSize, out));
    return out;
}

PackageDecoder::PackageDecoder(const FrameMarks& marks, size_t packageSize)
    : marks_(marks), packageSize_(packageSize) {
    record_.reserve(packageSize_);
}

void PackageDecoder::SetPackageSize(size_t packageSize) {
    packageSize_ = packageSize;
    record_.reserve(packageSize_);
    Reset();
}

void PackageDecoder::Reset() {
    record_.clear();
    inPackage_ = false;
    escaped_ = false;
}

void PackageDecoder::Feed(std::span<const uint8_t> bytes, const Sink& sink) {
    for (const uint8_t b : bytes) {
        if (!escaped_ && b == marks_.head) {
            record_.clear();
            inPackage_ = true;
        } else if (inPackage_) {
            if (!escaped_ && b == marks_.ctrl) {
                escaped_ = true;
            } else if (!escaped_ && b == marks_.tail) {
                sink(record_);
                record_.clear();
                inPackage_ = false;
            } else {
                // Bytes past packageSize are read but not stored, so the sink gets at most
                // packageSize bytes.
                if (record_.size() < packageSize_) record_.push_back(b);
                escaped_ = false;
            }
        } else if (!escaped_ && b == marks_.ctrl) {
            escaped_ = true;
        } else {
            escaped_ = false;
        }
    }
}

}  // namespace cardlink
