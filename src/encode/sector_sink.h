#pragma once
// Where the offline data goes, one 512-byte sector at a time. The build only
// appends whole sectors and, once everything is written, patches a few bytes
// back into sectors it wrote earlier (header, descriptors, counts). A sink
// that fails keeps failing: it takes nothing more, and the build reads
// Failed() and stops with the sink's message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace encode {

inline constexpr std::size_t kSectorSize = 512;
// Shown when the offline data cannot be written (a full disk, a lost drive).
inline constexpr const char* kWriteFailedMessage = "写入文件失败!请检查磁盘空间";
using Sector = std::array<uint8_t, kSectorSize>;

class SectorSink {
  public:
    virtual ~SectorSink() = default;

    // Appends one sector at the end. False once the sink has failed.
    bool Append(std::span<const uint8_t, kSectorSize> sector);
    // Rewrites bytes at a byte offset inside what has been appended.
    bool Patch(uint64_t offset, std::span<const uint8_t> bytes);

    // Sectors taken so far: also the file sector of the next one appended.
    uint32_t SectorsWritten() const { return sectors_; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    // Called with the new SectorsWritten after every appended sector (the
    // progress dialog's running total).
    void SetProgress(std::function<void(uint32_t)> progress) { progress_ = std::move(progress); }

  protected:
    virtual bool DoAppend(std::span<const uint8_t, kSectorSize> sector) = 0;
    virtual bool DoPatch(uint64_t offset, std::span<const uint8_t> bytes) = 0;
    void Fail(std::string message);
    void ResetCount() {
        sectors_ = 0;
        error_.clear();
    }

  private:
    uint32_t sectors_ = 0;
    std::string error_;
    std::function<void(uint32_t)> progress_;
};

// Keeps the sectors in memory: tests, the checker's round trips, benchmarks.
// A limit makes it fail like a full disk once that many sectors are taken.
class MemorySectorSink : public SectorSink {
  public:
    MemorySectorSink() = default;
    explicit MemorySectorSink(uint32_t sectorLimit) : limit_(sectorLimit) {}

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
    // Drops what was taken and starts counting again (benchmarks reuse one sink).
    void Clear();

  protected:
    bool DoAppend(std::span<const uint8_t, kSectorSize> sector) override;
    bool DoPatch(uint64_t offset, std::span<const uint8_t> bytes) override;

  private:
    std::vector<uint8_t> bytes_;
    uint32_t limit_ = UINT32_MAX;
};

}  // namespace encode
