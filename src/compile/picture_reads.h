#pragma once
// The picture files one build reads. A picture item's file is checked and
// drawn into its pages from a single read, and a file that several items or
// pages use (an override picture is cut into every page of its window) is
// read once: the build keeps what it decoded until it ends. Past a memory
// budget nothing more is kept, and a file used again is read again.

#include <QImage>
#include <functional>
#include <map>
#include <string>

#include "core/result.h"

namespace compile {

// Decoded pictures a build keeps at most; a picture is kept only while the
// whole stays within this.
inline constexpr qint64 kKeptPictureBytes = qint64{256} << 20;

class PictureReads {
  public:
    // Reads and decodes one file; a null image when the bytes do not decode.
    using Reader = std::function<core::Result<QImage>(const std::string& path)>;

    // With no reader, files are read by core::ReadPictureFile. At most
    // `keptBytes` of decoded pictures are kept.
    explicit PictureReads(Reader read = {}, qint64 keptBytes = kKeptPictureBytes);

    // The picture at `path`, read on the first ask; the read's failure as well.
    core::Result<QImage> Read(const std::string& path);

  private:
    Reader read_;
    qint64 budget_;
    std::map<std::string, core::Result<QImage>> kept_;
    qint64 keptBytes_ = 0;
};

}  // namespace compile
