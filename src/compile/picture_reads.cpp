#include "compile/picture_reads.h"

#include <utility>

#include "core/file_io.h"

namespace compile {

PictureReads::PictureReads(Reader read, qint64 keptBytes)
    : read_(std::move(read)), budget_(keptBytes) {
    if (!read_) read_ = [](const std::string& path) { return core::ReadPictureFile(path); };
}

core::Result<QImage> PictureReads::Read(const std::string& path) {
    if (const auto kept = kept_.find(path); kept != kept_.end()) return kept->second;
    core::Result<QImage> picture = read_(path);
    const qint64 bytes = picture.ok() ? picture.value().sizeInBytes() : 0;
    if (keptBytes_ + bytes <= budget_) {
        keptBytes_ += bytes;
        kept_.emplace(path, picture);
    }
    return picture;
}

}  // namespace compile
