// Fuzz target of the picture file readers: any bytes as a picture file, read
// by content and as BMP, through the core reader, the border reader and the
// border pattern import. The readers agree on whether the bytes are a
// picture; the border reader gives a picture of at least 1 x 1 or a message;
// an import that fails leaves the pattern as it was, one that succeeds sets
// the cells of the pattern in use to a colour and no other cell.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "border/pattern.h"
#include "core/file_io.h"
#include "fuzz_check.h"
#include "fuzz_files.h"

namespace {

using fuzzcheck::Check;

constexpr uint8_t kUntouched = 9;  // no cell value a picture gives

void CheckReadersAgree(const std::string& path, const char* format) {
    const core::Result<QImage> core = core::ReadPictureFile(path, format);
    const core::Result<QImage> border = border::ReadPicture(path, format);
    if (!core.ok()) {
        // A regular file is refused undecoded only for what it asks of the
        // decoder (more pixels than a project may hold, more JPEG scans or
        // kept segments than it can take), naming the file; the border
        // reader says the same.
        Check(core.failure().message.find(path) != std::string::npos);
        Check(core.failure().message != core::NotAPictureError(path).message);
        Check(!border.ok() && border.failure().message == core.failure().message);
        return;
    }
    Check(border.ok() == !core.value().isNull());
    if (border.ok()) {
        Check(border.value().width() >= 1 && border.value().height() >= 1);
    } else {
        Check(!border.failure().message.empty());
    }
}

void CheckImport(const std::string& path, uint8_t columns, uint8_t rows) {
    core::Prgrm program;
    program.rim_w = columns;
    program.rim_h = rows;
    program.rim_data.fill(kUntouched);
    const bool picture = border::ReadPicture(path).ok();
    const core::Result<void> imported = border::ImportPatternPicture(program, path);
    Check(imported.ok() == picture);
    if (!imported.ok()) Check(!imported.failure().message.empty());
    const int width = border::PatternWidth(program);
    const int height = border::PatternHeight(program);
    const bool taken = imported.ok() && width > 0 && height > 0;
    for (int column = 0; column < border::kMaxColumns; ++column) {
        for (int row = 0; row < border::kMaxRows; ++row) {
            const uint8_t cell = border::Cell(program, column, row);
            const bool inUse = taken && column < width && row < height;
            Check(inUse ? cell <= 3 : cell == kUntouched);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfiles::EnsureApplication();
    // The first byte sizes the pattern the import fills, from 0 x 0 to past
    // the largest (a size read from a file can be anything).
    const uint8_t shape = size > 0 ? data[0] : 0;
    const std::string path = fuzzfiles::WriteFile("picture", fuzzfiles::Bytes(data, size)).string();
    CheckReadersAgree(path, nullptr);
    CheckReadersAgree(path, "BMP");
    CheckImport(path, static_cast<uint8_t>(shape % 32), static_cast<uint8_t>(shape / 32 * 2));
    return 0;
}
