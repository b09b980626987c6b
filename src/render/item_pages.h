#pragma once
// The pages of picture-text and text items: pictures stretched over the
// window, rich text laid out page by page. Each item renders from its own
// file or stream with its own background, top offset and single-line choice;
// nothing is read from the editor, and no file is written.

#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "core/content_records.h"
#include "core/result.h"
#include "core/window_records.h"
#include "platform/bitmap.h"

namespace render {

// The picture-text types that play, compared without letter case: pictures
// ".jpeg", ".jpg", ".bmp" and texts ".rtf", ".txt". An item of another type
// cannot be drawn ("不能播放的文件类型：" and its file), as the item list
// refuses to add it.
bool IsPlayablePictureTextType(const std::string& type);
bool IsPictureType(const std::string& type);
bool IsTextFileType(const std::string& type);

// The editor's background for an item's background name ("黑", "红", "绿",
// "黄"); any other name keeps `current`. Colours are 0x00BBGGRR.
uint32_t TextBackground(const std::string& name, uint32_t current = 0x000000);

// Draws the picture file stretched over the whole bitmap by nearest pixel,
// never smoothed, so every pixel of the bitmap is a pixel of the picture. A
// file that cannot be read, or drawn for lack of room, leaves the bitmap as it
// was, and says why.
core::Result<void> DrawPictureStretched(const std::string& path, platform::Bitmap& bitmap);

struct NeededPages;

// The size of the pages: the window's width and height.
struct WindowSize {
    int width = 0;
    int height = 0;
};

// Said when a text needs more pages than a rendered text may take: the item
// (its file or its name), how many of its pages are shown and, when it is
// known, how many the whole text needs. The pages of a text are laid out no
// further than the first line past the pages shown, so their total is not
// known; a column or a single line gives it.
std::string PagesCutMessage(const std::string& itemName, int shown, const NeededPages& needed);

// Reads the picture of a picture item: the picture, or why it cannot be used.
// None given: core::ReadValidPicture, the one reader of pictures; a build
// passes its own, which keeps what it read for the next use of the file.
using PictureReader = std::function<core::Result<QImage>(const std::string& path)>;

// Renders the item's pages into `pages` and sets `lastPage`. A picture gives
// one page; a text file (".txt" always as plain text, ".rtf" as RTF when it
// is RTF) gives its pages. A picture or text file that cannot be read, or an
// item of a type that does not play, gives the file and the reason; a picture
// then leaves its page black and a text no page. A text cut at the page limit
// shows its first pages and, when `cut` is given, puts PagesCutMessage there.
core::Result<void> PrepareTuwItem(core::Tuw& item, WindowSize window, platform::Bitmap& pages,
                                  std::string* cut = nullptr, const PictureReader& read = {});

// The same for an item of `window`, whose failure names the window as every
// path that draws it says it: "窗口“…”无法绘制：" and the file and the reason.
core::Result<void> PrepareWindowTuwItem(const core::Neir& window, WindowSize size, core::Tuw& item,
                                        platform::Bitmap& pages, std::string* cut = nullptr,
                                        const PictureReader& read = {});

// Whether the item of `window` can be drawn, without drawing it: its type
// plays and its picture decodes, or its text file reads. The failure is
// PrepareWindowTuwItem's.
core::Result<void> CheckTuwItemDrawable(const core::Neir& window, const core::Tuw& item);

// The one page of a picture item from its picture, already read: stretched
// over the window by nearest pixel, black when the picture is null. No room
// to draw it fails naming the item's file.
core::Result<void> PreparePicturePage(core::Tuw& item, WindowSize window, const QImage& picture,
                                      platform::Bitmap& pages);

// The same for a text item, from its RTF stream.
core::Result<void> PrepareWenbItem(core::Wenb& item, WindowSize window, platform::Bitmap& pages,
                                   std::string* cut = nullptr);
core::Result<void> PrepareWindowWenbItem(const core::Neir& window, WindowSize size,
                                         core::Wenb& item, platform::Bitmap& pages,
                                         std::string* cut = nullptr);

}  // namespace render
