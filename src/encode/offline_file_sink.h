#pragma once
// The offline data file on disk. Sectors are gathered in a buffer and written
// in large blocks; every write is checked. The file is built by the program's
// atomic writer (platform/files/atomic_file.h): under a temporary name beside
// its final one, taking the final name only in Commit(), once every byte is
// on disk, so a build that failed or was abandoned never leaves a file that
// looks complete (and the transfer never uploads half a file); the file of
// the last complete build stays as it was until then. A data file's name that
// is, or links to, anything but a regular file is refused before anything is
// built; a link to a regular file stays and its target is written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encode/sector_sink.h"
#include "platform/files/atomic_file.h"
#include "platform/read_only_file.h"

namespace encode {

class FileSectorSink : public SectorSink {
  public:
    // Creates the temporary file; an existing file of that name is left alone
    // until Commit() replaces it. When the temporary file cannot be created
    // the sink is failed with kCreateFailedMessage, then a line naming the
    // file or its folder and the system's reason; a name that is not a
    // regular file, with the writer's "不是普通文件" naming it.
    explicit FileSectorSink(std::string path);
    ~FileSectorSink() override;
    FileSectorSink(const FileSectorSink&) = delete;
    FileSectorSink& operator=(const FileSectorSink&) = delete;

    static constexpr const char* kCreateFailedMessage = "创建文件失败!请重启软件";

    // Writes what is buffered, closes the file and gives it its final name.
    // False (and no file under the final name) when anything failed. A
    // folder that could not be synced after the rename is only a warning.
    bool Commit();
    // Closes and removes the temporary file; nothing is left behind.
    void Abandon();

    // The committed file, held open from before it took its name: its own
    // bytes, whatever takes the name later. None before the commit, or when
    // the file could not be opened for reading.
    std::shared_ptr<const platform::ReadOnlyFile> Built() const { return built_; }

    const std::string& Path() const { return path_; }
    // The file being built until the commit; empty when none is.
    std::string TemporaryPath() const { return file_.TemporaryPath(); }
    bool Committed() const { return committed_; }
    // What a committed build still has to say; mostly empty. Taken once.
    platform::SaveWarning TakeWarning() { return std::move(warning_); }

  protected:
    bool DoAppend(std::span<const uint8_t, kSectorSize> sector) override;
    bool DoPatch(uint64_t offset, std::span<const uint8_t> bytes) override;

  private:
    bool FlushBuffer();
    bool WriteAt(uint64_t offset, const uint8_t* data, std::size_t size);
    void FailWithErrno(int error);

    std::string path_;
    platform::AtomicFile file_;
    std::vector<uint8_t> buffer_;
    uint64_t flushedBytes_ = 0;  // bytes already in the file
    bool committed_ = false;
    platform::SaveWarning warning_;
    std::shared_ptr<const platform::ReadOnlyFile> built_;
};

}  // namespace encode
