#pragma once
// The picture files one build reads. A picture item's file is checked and
// drawn into its pages from a single read, and a file that several items use
// is read once: the build announces every use before it starts, and what was
// read is kept until its last announced use, then let go. Past a memory
// budget nothing more is kept, and a file used again is read again.

#include <QImage>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/result.h"

namespace compile {

// Decoded pictures a build keeps at most at once.
inline constexpr qint64 kKeptPictureBytes = qint64{256} << 20;

class PictureReads {
  public:
    // Reads and decodes one file: the picture, or why it cannot be used.
    using Reader = std::function<core::Result<QImage>(const std::string& path)>;

    // With no reader, files are read by core::ReadValidPicture. At most
    // `keptBytes` of decoded pictures are kept.
    explicit PictureReads(Reader read = {}, qint64 keptBytes = kKeptPictureBytes);

    // One more use of `path` to come.
    void Expect(const std::string& path);

    // The picture at `path`, or why it cannot be read: read on the first ask,
    // kept while announced uses remain.
    core::Result<QImage> Read(const std::string& path);

  private:
    struct Entry {
        int uses = 0;
        std::optional<core::Result<QImage>> kept;
    };

    Reader read_;
    qint64 budget_;
    qint64 keptBytes_ = 0;
    std::map<std::string, Entry> entries_;
};

}  // namespace compile
