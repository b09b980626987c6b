#pragma once
// The offline data file on disk. Sectors are gathered in a buffer and written
// in large blocks; every write is checked. The file is built under a
// temporary name beside its final one and takes the final name only in
// Commit(), once every byte is on disk, so a build that failed or was
// abandoned never leaves a file that looks complete (and the transfer never
// uploads half a file); the file of the last complete build stays as it was
// until then. Each sink has a temporary name of its own (two builds of one
// screen at once, from two copies of the program sharing the data folder,
// never write into each other's file), held under a lock for as long as the
// sink has it open, so a temporary that a killed build left behind is known
// by its free lock and removed by the next build of that file.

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
    // This sink's temporary file ("<path>.<pid>-<random>.part"); empty when none
    // could be created.
    const std::string& TemporaryPath() const { return temporary_; }
    bool Committed() const { return committed_; }
    // Whether `name` (a file name in the folder of `path`) is one of the
    // temporaries a sink for `path` makes.
    static bool IsTemporaryOf(const std::string& path, const std::string& name);

  protected:
    bool DoAppend(std::span<const uint8_t, kSectorSize> sector) override;
    bool DoPatch(uint64_t offset, std::span<const uint8_t> bytes) override;

  private:
    bool FlushBuffer();
    bool WriteAt(uint64_t offset, const uint8_t* data, std::size_t size);
    void FailWithErrno(int error);
    bool CreateTemporary();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
    uint64_t flushedBytes_ = 0;  // bytes already in the file
    bool committed_ = false;
};

}  // namespace encode
