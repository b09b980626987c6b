/*
 * Append and Patch refuse once the sink has failed; Append counts a sector only after the subclass
 * takes it and then reports progress. Fail keeps the first message. The memory sink stores sectors
 * in one vector and fails like a full disk at its limit.
 */
#include "encode/sector_sink.h"

#include <cstring>

namespace encode {

bool SectorSink::Append(std::span<const uint8_t, kSectorSize> sector) {
    if (Failed()) return false;
    if (!DoAppend(sector)) return false;
    ++sectors_;
    if (progress_) progress_(sectors_);
    return true;
}

bool SectorSink::Patch(uint64_t offset, std::span<const uint8_t> bytes) {
    if (Failed()) return false;
    // With 2 sectors written, offset plus size may reach 1024 at most.
    if (offset + bytes.size() > uint64_t{sectors_} * kSectorSize) {
        Fail("patch outside the written sectors");
        return false;
    }
    return DoPatch(offset, bytes);
}

void SectorSink::Fail(std::string message) {
    if (error_.empty()) error_ = message.empty() ? std::string("write failed") : std::move(message);
}

void MemorySectorSink::Clear() {
    bytes_.clear();
    ResetCount();
}

bool MemorySectorSink::DoAppend(std::span<const uint8_t, kSectorSize> sector) {
    if (SectorsWritten() >= limit_) {
        Fail(kWriteFailedMessage);
        return false;
    }
    bytes_.insert(bytes_.end(), sector.begin(), sector.end());
    return true;
}

bool MemorySectorSink::DoPatch(uint64_t offset, std::span<const uint8_t> bytes) {
    // Safe only because Patch has checked the range against the appended bytes.
    std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
    return true;
}

}  // namespace encode
