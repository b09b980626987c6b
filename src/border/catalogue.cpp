/*
 * Defines the ten catalogue pages and converts between a sender's name, a page-and-number
 * PresetRef, a thumbnail's name and box, and the preset file on disk. PresetOfSender turns a
 * picker entry or a thumbnail name into a PresetRef. ThumbnailName and PresetPath turn that
 * reference back into a name and a path. LoadPreset reads the file into the program's pattern. The
 * "Image" pages take consecutive number ranges (1..24, 25..123, and so on up to 718..816), so one
 * number can fall on only one of them.
 */
#include "border/catalogue.h"

#include <charconv>

#include "border/pattern.h"

namespace border {

// The pages' order matters: PresetRef.page, the pickers' page fields and ThumbnailGeometry's page
// tests all index this array.
const std::array<CataloguePage, kPageCount> kCataloguePages = {{
    {"我的边框", "cy", 1, 99, 41, 18, PresetRepaint::GridAndPreview},
    {"银行", "Image", 1, 24, 33, 30, PresetRepaint::GridOnly},
    {"常用小", "Image", 25, 99, 41, 9, PresetRepaint::GridAndPreview},
    {"常用中", "Image", 124, 99, 41, 11, PresetRepaint::GridAndPreview},
    {"常用大", "Image", 223, 99, 41, 17, PresetRepaint::GridAndPreview},
    {"自定义1", "Image", 322, 99, 41, 17, PresetRepaint::GridAndPreview},
    {"自定义2", "Image", 421, 99, 41, 17, PresetRepaint::GridAndPreview},
    {"自定义3", "Image", 520, 99, 41, 17, PresetRepaint::GridAndPreview},
    {"自定义4", "Image", 619, 99, 41, 17, PresetRepaint::GridAndPreview},
    {"自定义5", "Image", 718, 99, 41, 17, PresetRepaint::GridAndPreview},
}};

namespace {

// The decimal number after `prefix`, without sign or leading zero.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // A leading zero is refused, so "Image025" matches no file and each file has just one name. At
    // most four digits keeps the value well inside int.
    if (digits.empty() || digits.size() > 4 || digits.front() == '0') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

// Picker names are matched exactly and tried before thumbnail prefixes. A picker called with the
// default entryIndex of -1 gives none.
std::optional<PresetRef> PresetOfSender(std::string_view name, int entryIndex) {
    for (const PresetPicker& picker : kPresetPickers) {
        if (name != picker.name) continue;
        if (entryIndex < 0 || entryIndex >= picker.entries) return std::nullopt;
        return PresetRef{picker.page, entryIndex + 1};
    }
    for (int page = 0; page < kPageCount; ++page) {
        const CataloguePage& p = kCataloguePages[static_cast<size_t>(page)];
        const auto m = NumberAfter(name, p.prefix);
        // "Image130" gives 130, which falls in page 3's range 124..222, so the reference is page
        // 3, number 130 - 124 + 1 = 7.
        if (m && *m >= p.firstNumber && *m < p.firstNumber + p.count)
            return PresetRef{page, *m - p.firstNumber + 1};
    }
    return std::nullopt;
}

// Undoes PresetOfSender for thumbnails: page 3, number 7 gives "Image130". at() throws on a page
// outside 0..9.
std::string ThumbnailName(int page, int number) {
    const CataloguePage& p = kCataloguePages.at(static_cast<size_t>(page));
    return p.prefix + std::to_string(p.firstNumber + number - 1);
}

QRect ThumbnailGeometry(int page, int number) {
    const CataloguePage& p = kCataloguePages.at(static_cast<size_t>(page));
    const QSize size(p.thumbnailWidth, p.thumbnailHeight);
    const int k = number - 1;
    if (page == 1) {  // 银行: two rows of twelve
        const int column = k % 12;
        // On the second row the boxes from file 22 onward sit one pixel further right.
        const int left = 4 + 40 * column + (number >= 22 ? 1 : 0);
        return {QPoint(left, k < 12 ? 13 : 60), size};
    }
    const int row = k / 9;
    int column = k % 9;
    // On the pages after the bank page rows 6, 9 and 11 run right to left.
    if (page >= 2 && (row == 5 || row == 8 || row == 10)) column = 8 - column;
    // Other pages lay nine boxes to a row, 48 pixels apart across and 24 down. For example, page
    // 2, number 46 gives k = 45, row 5 and column 0. That row is reversed, so the column becomes
    // 8, and the box is at (387, 126).
    const int top = (page == 0 ? 8 : 6) + 24 * row;
    return {QPoint(3 + 48 * column, top), size};
}

std::filesystem::path PresetPath(const std::filesystem::path& appDir, const PresetRef& preset) {
    // File names on disk are UTF-8, the native narrow encoding here.
    return appDir / "边框" / preset.Folder() / (std::to_string(preset.number) + ".bmp");
}

PresetLoadResult LoadPreset(core::Prgrm& program, const std::filesystem::path& appDir,
                            const PresetRef& preset) {
    const std::filesystem::path path = PresetPath(appDir, preset);
    std::error_code error;
    // A failed existence check counts as no file, and the program is left untouched.
    if (!std::filesystem::exists(path, error)) return {PresetLoad::NoFile, {}};
    auto read = ReadPicture(path.string(), "BMP");
    if (!read.ok()) return {PresetLoad::Failed, read.failure().message};
    const QImage& picture = read.value();
    // The sizes are stored first because TakeCells reads them back as its extent.
    program.rim_w = static_cast<uint8_t>(std::min(picture.width(), kMaxColumns));
    program.rim_h = static_cast<uint8_t>(std::min(picture.height(), kMaxRows));
    TakeCells(program, picture, program.rim_w, program.rim_h);
    return {PresetLoad::Loaded, {}};
}

}  // namespace border
