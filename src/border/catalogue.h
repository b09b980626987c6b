#pragma once
// The preset border catalogue: ten folders of numbered pictures in "边框"
// beside the executable, shown as thumbnails on the editor's ten pages and
// offered in three pickers of the program panel. A thumbnail's or picker
// entry's name says which file it means.

#include <QRect>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/screen_records.h"

namespace border {

// How a click on a page's thumbnails repaints: the bank page repaints only the
// pattern grid, the others also the preview border at once and again later.
enum class PresetRepaint { GridOnly, GridAndPreview };

struct CataloguePage {
    const char* folder;  // also the page's caption
    const char* prefix;  // "cy" or "Image"
    int firstNumber;     // number in the first thumbnail's name
    int count;           // thumbnails, files 1 .. count
    int thumbnailWidth;
    int thumbnailHeight;
    PresetRepaint repaint;
};

inline constexpr int kPageCount = 10;
extern const std::array<CataloguePage, kPageCount> kCataloguePages;
// The page the editor opens on: "常用小".
inline constexpr int kStartPage = 2;
inline constexpr int kThumbnailCount = 915;

// The three pickers of the program panel: ComboBoxEx1 .. ComboBoxEx3.
struct PresetPicker {
    const char* name;
    int page;     // index into kCataloguePages
    int entries;  // "0" .. entries - 1; entry i means file i + 1
    int pictureRows;  // an entry's picture: 24 cells by this many
};
inline constexpr std::array<PresetPicker, 3> kPresetPickers = {{
    {"ComboBoxEx1", 2, 97, 6},
    {"ComboBoxEx2", 3, 64, 6},
    {"ComboBoxEx3", 4, 30, 8},
}};

struct PresetRef {
    int page = 0;  // index into kCataloguePages
    int number = 0;
    const char* Folder() const { return kCataloguePages[static_cast<size_t>(page)].folder; }
    PresetRepaint Repaint() const { return kCataloguePages[static_cast<size_t>(page)].repaint; }
    bool operator==(const PresetRef&) const = default;
};

// The preset a sender means: a thumbnail by its name ("cy7", "Image130"), or a
// picker ("ComboBoxEx2") with the index of its chosen entry. None for a name
// that is no thumbnail or picker, or an entry the picker does not have.
std::optional<PresetRef> PresetOfSender(std::string_view name, int entryIndex = -1);

// The thumbnail name of file `number` of a page.
std::string ThumbnailName(int page, int number);

// A thumbnail's box inside its page's scroll box (on the bank page: inside the
// page), for file `number` of the page.
QRect ThumbnailGeometry(int page, int number);

// appDir/边框/<folder>/<number>.bmp
std::filesystem::path PresetPath(const std::filesystem::path& appDir, const PresetRef& preset);

enum class PresetLoad { Loaded, NoFile, Failed };

struct PresetLoadResult {
    PresetLoad outcome = PresetLoad::NoFile;
    std::string message;  // why the file could not be read
};

// Makes the preset file the program's pattern: the size becomes the
// picture's, held to 24 x 8, and the cells of that corner take the classes of
// its top-left pixels; every other cell, `bk` and `bk_sd` stay. No file:
// nothing changes. A file that cannot be read, or has no pixels: nothing
// changes and the message says why.
PresetLoadResult LoadPreset(core::Prgrm& program, const std::filesystem::path& appDir,
                            const PresetRef& preset);

}  // namespace border
