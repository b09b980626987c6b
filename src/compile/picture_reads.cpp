/*
 * Counts the announced uses of each path and keeps a read result until its count runs out. Kept
 * results stay within a byte budget.
 */
#include "compile/picture_reads.h"

#include <utility>

#include "core/file_io.h"

namespace compile {

namespace {

// A failed read counts as zero bytes, so a kept failure is reused without costing budget.
qint64 BytesOf(const core::Result<QImage>& picture) {
    return picture.ok() ? picture.value().sizeInBytes() : 0;
}

}  // namespace

PictureReads::PictureReads(Reader read, qint64 keptBytes)
    : read_(std::move(read)), budget_(keptBytes) {
    if (!read_) read_ = [](const std::string& path) { return core::ReadValidPicture(path); };
}

void PictureReads::Expect(const std::string& path) {
    ++entries_[path].uses;
}

core::Result<QImage> PictureReads::Read(const std::string& path) {
    Entry& entry = entries_[path];
    core::Result<QImage> picture = entry.kept ? *entry.kept : read_(path);
    if (entry.uses > 0) --entry.uses;
    // A path that was never announced reaches zero at once, so it is erased and never kept.
    if (entry.uses == 0) {
        if (entry.kept) keptBytes_ -= BytesOf(*entry.kept);
        entries_.erase(path);
    } else if (!entry.kept && keptBytes_ + BytesOf(picture) <= budget_) {
        keptBytes_ += BytesOf(picture);
        entry.kept = picture;
    }
    return picture;
}

}  // namespace compile
