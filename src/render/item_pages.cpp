/*
 * Turns picture-text and text items into page bitmaps. File types are matched by lowercased
 * extension. Pictures are read, by a given reader or core::ReadValidPicture, and stretched over
 * the window as one page. Text bytes pass through RichTextReader and RenderRichText into pages
 * whose count sets the item's lastPage. Failures return as core::Result values, and the window
 * variants wrap each message with CannotDrawMessage so it names the window; a text cut at the page
 * limit reports through the optional cut string.
 */
#include "render/item_pages.h"

#include <QString>
#include <algorithm>
#include <array>
#include <variant>

#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/picture_bitmap.h"
#include "core/record_texts.h"
#include "platform/canvas.h"
#include "platform/quoted_input.h"
#include "render/current_pictures.h"
#include "render/rich_text_pages.h"
#include "render/rtf_reader.h"

namespace render {

namespace {

// Compared against the type after lowering, so entries must stay lowercase with the leading dot.
constexpr std::array<const char*, 3> kPictureTypes = {".jpeg", ".jpg", ".bmp"};
constexpr std::array<const char*, 2> kTextTypes = {".rtf", ".txt"};

// True when the lowered type equals one entry: ".JPG" matches ".jpg", but "jpg" without the dot
// matches nothing.
bool IsOneOf(const std::string& type, const auto& types) {
    const QString lower = QString::fromStdString(type).toLower();
    return std::any_of(std::begin(types), std::end(types),
                       [&](const char* t) { return lower == QLatin1String(t); });
}

// lastPage is the last zero-based page index; a page count of 0 gives 0 rather than wrapping to
// the largest uint32_t.
void SetPages(platform::Bitmap pages, int pageHeight, platform::Bitmap& bitmap,
              uint32_t& lastPage) {
    bitmap = std::move(pages);
    lastPage = static_cast<uint32_t>(std::max(0, PageCount(bitmap, pageHeight) - 1));
}

// Renders the text's pages; when the page limit cuts them, says so in `cut`
// naming `itemName`.
void RenderText(const ParagraphReader& text, WindowSize window, uint32_t background,
                int32_t topOffset, bool singleLine, platform::Bitmap& bitmap, uint32_t& lastPage,
                const std::string& itemName, std::string* cut) {
    NeededPages needed;
    SetPages(RenderRichText(text, {window.width, window.height, topOffset},
                            PlaybackLayoutMode(singleLine), background, needed),
             window.height, bitmap, lastPage);
    // shown counts the pages held, e.g. lastPage 4 means 5; the message is set only when something
    // was drawn and the text needed more.
    const int shown = static_cast<int>(lastPage) + 1;
    if (cut != nullptr && !bitmap.IsEmpty() && needed.count > shown)
        *cut = PagesCutMessage(itemName, shown, needed);
}

}  // namespace

// With atLeast set the total is not known, so only the shown count appears; otherwise the total
// follows in brackets.
std::string PagesCutMessage(const std::string& itemName, int shown, const NeededPages& needed) {
    const std::string message = platform::QuotedInput(itemName) +
                                "的文字超过可显示的页数，只显示前 " + std::to_string(shown) + " 页";
    if (needed.atLeast) return message;
    return message + "（共 " + std::to_string(needed.count) + " 页）";
}

bool IsPictureType(const std::string& type) {
    return IsOneOf(type, kPictureTypes);
}

bool IsTextFileType(const std::string& type) {
    return IsOneOf(type, kTextTypes);
}

bool IsPlayablePictureTextType(const std::string& type) {
    return IsPictureType(type) || IsTextFileType(type);
}

// Each named colour is a 0x00BBGGRR value, so red is 0x0000FF; a name matching none keeps current.
uint32_t TextBackground(const std::string& name, uint32_t current) {
    if (name == core::texts::kColourBlack) return 0x000000;
    if (name == core::texts::kColourRed) return 0x0000FF;
    if (name == core::texts::kColourGreen) return 0x00FF00;
    if (name == core::texts::kColourYellow) return 0x00FFFF;
    return current;
}

namespace {

// `picture`, read from `path`, stretched over the whole bitmap; a bitmap of
// no size takes nothing. No room to draw it fails naming the file.
core::Result<void> DrawStretched(const QImage& picture, const std::string& path,
                                 platform::Bitmap& bitmap) {
    // A null picture or an empty bitmap succeeds without touching any pixel.
    if (picture.isNull() || bitmap.IsEmpty()) return core::Done();
    const auto source = core::PictureBitmap(picture, path);
    // The conversion's failure returns before any pixel changes, so the bitmap stays as it was.
    if (!source.ok()) return source.failure();
    // Whole source rectangle onto the whole bitmap rectangle, so the copy scales in both
    // directions.
    platform::CopyPixels(bitmap, {0, 0, bitmap.Width(), bitmap.Height()}, source.value(),
                         {0, 0, source.value().Width(), source.value().Height()});
    return core::Done();
}

core::Result<QImage> ReadPicture(const std::string& path, const PictureReader& read) {
    return read ? read(path) : core::ReadValidPicture(path);
}

core::Failure UnplayableType(const core::Tuw& item) {
    return {"不能播放的文件类型：" + item.FileN};
}

// What drawing the item would read, read without drawing.
core::Result<void> ItemFileReadable(const core::Tuw& item) {
    // Reads what PrepareTuwItem would, with the same type checks and size limit, but decodes no
    // text and draws nothing; pictures always go through core::ReadValidPicture here.
    if (IsPictureType(item.type)) {
        if (auto picture = core::ReadValidPicture(item.FileN); !picture.ok())
            return picture.failure();
        return core::Done();
    }
    if (!IsTextFileType(item.type)) return UnplayableType(item);
    if (auto bytes = core::ReadWholeFile(item.FileN, core::kMaxTextFileBytes); !bytes.ok())
        return bytes.failure();
    return core::Done();
}

// Success passes through unchanged; a failure keeps its message inside the window's wording.
core::Result<void> NamingWindow(const core::Neir& window, core::Result<void> result) {
    if (result.ok()) return result;
    return core::Failure{CannotDrawMessage(window, result.failure().message)};
}

}  // namespace

core::Result<void> DrawPictureStretched(const std::string& path, platform::Bitmap& bitmap) {
    const auto picture = core::ReadValidPicture(path);
    if (!picture.ok()) return picture.failure();
    return DrawStretched(picture.value(), path, bitmap);
}

core::Result<void> PreparePicturePage(core::Tuw& item, WindowSize window, const QImage& picture,
                                      platform::Bitmap& pages) {
    // Reset first so an item whose draw fails is still left with one page.
    item.lastPage = 0;
    // Negative window sizes become 0, giving an empty bitmap that DrawStretched leaves alone.
    pages.SetSize(std::max(0, window.width), std::max(0, window.height));
    return DrawStretched(picture, item.FileN, pages);
}

core::Result<void> PrepareTuwItem(core::Tuw& item, WindowSize window, platform::Bitmap& pages,
                                  std::string* cut, const PictureReader& read) {
    item.lastPage = 0;
    if (IsPictureType(item.type)) {
        // A picture that cannot be read leaves its page black, and says why.
        const auto picture = ReadPicture(item.FileN, read);
        // Called even when reading failed, with a null image, so the page is still sized; the read
        // failure is then returned ahead of any draw result.
        auto drawn =
            PreparePicturePage(item, window, picture.ok() ? picture.value() : QImage(), pages);
        if (!picture.ok()) return picture.failure();
        // Not drawn for lack of room: the page is black, and says why.
        if (!drawn.ok()) pages.Fill(0x000000);
        return drawn;
    }
    // Text items start from an empty bitmap, so an unreadable or unplayable file leaves no page
    // rather than the previous one.
    pages = {};
    if (!IsTextFileType(item.type)) return UnplayableType(item);
    const auto bytes = core::ReadWholeFile(item.FileN, core::kMaxTextFileBytes);
    if (!bytes.ok()) return bytes.failure();
    const QByteArray& content = bytes.value();
    // Only ".txt" is forced to plain text; ".rtf" passes false and leaves the reading to
    // RichTextReader.
    const bool plain = QString::fromStdString(item.type).toLower() == QLatin1String(".txt");
    // With no current colour given, an unknown background name falls back to black; the item's
    // file is what a cut message names.
    RenderText(RichTextReader(content, plain), window, TextBackground(item.bj), item.topOffset,
               item.singleLine != 0, pages, item.lastPage, item.FileN, cut);
    return core::Done();
}

core::Result<void> PrepareWindowTuwItem(const core::Neir& window, WindowSize size, core::Tuw& item,
                                        platform::Bitmap& pages, std::string* cut,
                                        const PictureReader& read) {
    return NamingWindow(window, PrepareTuwItem(item, size, pages, cut, read));
}

core::Result<void> CheckTuwItemDrawable(const core::Neir& window, const core::Tuw& item) {
    return NamingWindow(window, ItemFileReadable(item));
}

core::Result<void> PrepareWenbItem(core::Wenb& item, WindowSize window, platform::Bitmap& pages,
                                   std::string* cut) {
    item.lastPage = 0;
    // The stream's bytes are copied into a QByteArray and always read as rich text, never plain.
    const QByteArray stream(item.stream.data(), static_cast<qsizetype>(item.stream.size()));
    RenderText(RichTextReader(stream, false), window, TextBackground(item.bj), item.topOffset,
               item.singleLine != 0, pages, item.lastPage, item.name, cut);
    return core::Done();
}

core::Result<void> PrepareWindowWenbItem(const core::Neir& window, WindowSize size,
                                         core::Wenb& item, platform::Bitmap& pages,
                                         std::string* cut) {
    return NamingWindow(window, PrepareWenbItem(item, size, pages, cut));
}

}  // namespace render
