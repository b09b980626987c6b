#pragma once
// Cuts a byte stream into whole sectors: bytes fill a 512-byte buffer, every
// full buffer goes to the sink, and Finish() pads the last partial sector
// with zeros. An empty stream, or one of an exact multiple of 512 bytes,
// leaves no extra empty sector.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "encode/sector_sink.h"

namespace encode {

class SectorStream {
  public:
    explicit SectorStream(SectorSink& sink) : sink_(sink) {}
    SectorStream(const SectorStream&) = delete;
    SectorStream& operator=(const SectorStream&) = delete;

    void Put(uint8_t byte) {
        buffer_[fill_++] = byte;
        if (fill_ == kSectorSize) Emit();
    }
    // Low byte first; the orders keep words on even positions, so a word
    // never straddles two sectors.
    void PutWord(uint16_t word) {
        Put(static_cast<uint8_t>(word & 0xFF));
        Put(static_cast<uint8_t>(word >> 8));
    }

    // A run of bytes, copied a sector's remainder at a time.
    void PutRange(const uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            const std::size_t n = std::min(count, kSectorSize - fill_);
            std::memcpy(buffer_.data() + fill_, bytes, n);
            fill_ += n;
            bytes += n;
            count -= n;
            if (fill_ == kSectorSize) Emit();
        }
    }

    void Finish() {
        if (fill_ == 0) return;
        std::memset(buffer_.data() + fill_, 0, kSectorSize - fill_);
        Emit();
    }

    uint64_t BytesPut() const { return emitted_ * kSectorSize + fill_; }

  private:
    void Emit() {
        sink_.Append(buffer_);
        fill_ = 0;
        ++emitted_;
    }

    SectorSink& sink_;
    Sector buffer_{};
    std::size_t fill_ = 0;
    uint64_t emitted_ = 0;
};

}  // namespace encode
