#pragma once
// The offline data file on disk. Sectors are gathered in a buffer and written
// in large blocks; every write is checked. The file is built under a
// temporary name beside its final one and takes the final name only in
// Commit(), once every byte is on disk, so a build that failed or was
// abandoned never leaves a file that looks complete (and the transfer never
// uploads half a file); the file of the last complete build stays as it was
// until then.

#include <cstdint>
#include <string>
#include <vector>

#include "encode/sector_sink.h"

namespace encode {

class FileSectorSink : public SectorSink {
  public:
    // Creates the temporary file; an existing file of that name is left alone
    // until Commit() replaces it. When the temporary file cannot be created
    // the sink is failed with CreateFailedMessage.
    explicit FileSectorSink(std::string path);
    ~FileSectorSink() override;
    FileSectorSink(const FileSectorSink&) = delete;
    FileSectorSink& operator=(const FileSectorSink&) = delete;

    static constexpr const char* kCreateFailedMessage = "创建文件失败!请重启软件";

    // Writes what is buffered, closes the file and gives it its final name.
    // False (and no file under the final name) when anything failed.
    bool Commit();
    // Closes and removes the temporary file; nothing is left behind.
    void Abandon();

    const std::string& Path() const { return path_; }
    std::string TemporaryPath() const { return path_ + ".part"; }
    bool Committed() const { return committed_; }

  protected:
    bool DoAppend(std::span<const uint8_t, kSectorSize> sector) override;
    bool DoPatch(uint64_t offset, std::span<const uint8_t> bytes) override;

  private:
    bool FlushBuffer();
    bool WriteAt(uint64_t offset, const uint8_t* data, std::size_t size);
    void FailWithErrno(int error);

    std::string path_;
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
    uint64_t flushedBytes_ = 0;  // bytes already in the file
    bool committed_ = false;
};

}  // namespace encode
