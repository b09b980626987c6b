#pragma once
// A file held open for reading. What the file held when it was opened stays
// readable through its descriptor, whatever takes its name afterwards: a
// transfer reads the bytes its own build wrote even when another copy of the
// program, sharing the data folder, builds a file of the same name meanwhile.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class ReadOnlyFile {
  public:
    // Opens `path` for reading: a regular file, or a link to one, only.
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The system's reason when the open failed.
    int Error() const { return error_; }

    // The file's length now; 0 when it cannot be told.
    uint64_t Size() const;
    // Reads exactly `size` bytes from `offset`; false when the file ends
    // before them or the read fails.
    bool ReadAt(uint64_t offset, void* data, std::size_t size) const;

  private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace platform
