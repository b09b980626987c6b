#pragma once
// The limits of what the program takes from outside (project files, the
// files they name, pictures, animations, texts), in one place: the readers
// refuse past them before the work, and the writers refuse to write what the
// readers would refuse. README "Limits" lists each with its message.
//
// Sizes a project file may give. Every screen gets a frame and every window a
// preview picture of its size as soon as a project is read, so a size taken
// from a file is checked here before anything of that size is allocated:
// a crafted file must not make a small project take gigabytes.

#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The largest screen the screen panel makes; windows lie within a screen.
inline constexpr int32_t kMaxPictureWidth = 1800;
inline constexpr int32_t kMaxPictureHeight = 512;

// All screens and windows of one project together. A real project stays far
// below this many pixels; many full-size windows of a crafted file do not.
inline constexpr int64_t kProjectPixelBudget = int64_t{1} << 27;

// The files a project names are read whole before they are looked at, so each
// reader first checks the file's size against the largest file it can use, and
// refuses a larger one before reading anything of it.

// Text items (rich text and plain text) and a single-line window's text. A
// window shows its text on pages, or one strip, of at most kProjectPixelBudget
// pixels, and no character a sign shows legibly is smaller than 6 x 8 pixels,
// so no window shows more than 2^27 / 48 (some 2.8 million) characters. A
// character takes at most 8 bytes of a text file (a GBK character written as
// rich text's "\'b6\'c5"), some 22 MiB, and rich text's markup around it
// (fonts, colours, paragraphs) has room in the rest: a larger file holds more
// than any window can show.
inline constexpr int64_t kMaxTextFileBytes = int64_t{64} << 20;

// "led_config.ini", which names the last project by its path: a larger file
// names none, whether it is read from the disk or its bytes are at hand.
inline constexpr int64_t kMaxLedConfigBytes = int64_t{1} << 20;

// The largest picture decoded (a picture item, a border pattern picture, the
// model pictures): as many pixels as a whole project holds. Its size is taken
// from the file's header before the picture is decoded.
inline constexpr int64_t kMaxPicturePixels = kProjectPixelBudget;

// The memory the picture decoder may take for one picture: the largest
// picture at 8 bytes a pixel, the widest form it decodes to (16-bit channels
// of a PNG). The decoder's own default (128 MiB) would refuse a phone's
// 48-megapixel photo, far inside kMaxPicturePixels. In MiB, as it is given.
inline constexpr int kPictureDecodeMiB = static_cast<int>(kMaxPicturePixels * 8 >> 20);

// The scans a JPEG may hold. Each scan of a progressive JPEG walks every
// block of the picture again, so a small file of thousands of nearly empty
// scans costs minutes; a real progressive picture has about ten.
inline constexpr int64_t kMaxJpegScans = 100;

// The bytes of the comments, Exif and ICC segments of one JPEG, which the
// decoder keeps in memory (and the picture's text keys again) before any
// pixel: the largest ICC profile a JPEG can carry (255 segments of 64 KiB)
// with the Exif and comments beside it.
inline constexpr int64_t kMaxKeptJpegBytes = int64_t{32} << 20;

// The largest picture file read: the largest picture in the widest encoding of
// 8-bit channels, uncompressed 32-bit BMP at 4 bytes a pixel, with room for its
// header and palette. Compressed formats (JPEG, PNG) are far smaller.
inline constexpr int64_t kMaxPictureFileBytes = 4 * kMaxPicturePixels + (int64_t{1} << 20);

// The largest GIF read. Its frames decode to at most kProjectPixelBudget
// pixels in all; an encoder that does not compress at all writes one code a
// pixel, at most 12 bits, and a clear code beside it, so 3 bytes a pixel hold
// the frames with their sub-block lengths, descriptors and colour tables.
inline constexpr int64_t kMaxGifFileBytes = 3 * kProjectPixelBudget;

// Project files. Each reader takes the file whole, so each form has a ceiling
// that its writer keeps too: a save that would pass it fails, with the file
// named and the earlier file kept, and an open refuses a larger file before
// it reads any of it. No file the program writes is refused when it comes back.

// The XML form holds the records and the paths of the item files, which stay
// beside it: far more records than any sign shows take a small part of this.
inline constexpr int64_t kMaxXmlProjectBytes = int64_t{256} << 20;

// The binary form carries the item files of the project inside it. It holds the
// largest file an item can use (a picture, kMaxPictureFileBytes) with a quarter
// of a GiB beside it for the records and the project's other files.
inline constexpr int64_t kMaxBinaryProjectBytes = kMaxPictureFileBytes + (int64_t{256} << 20);

// What one project holds. Each screen is a card, each window a preview picture
// and a list in the editor, each item at least one page of the card's data and
// a line of that list: these are far more than a sign shows (a card names four
// windows of a program), and a project of all of them reads in a second.
// Both readers count before a record is made, both writers before they write.
inline constexpr int64_t kMaxProjectScreens = 256;
inline constexpr int64_t kMaxProjectPrograms = 4096;
inline constexpr int64_t kMaxProjectWindows = 16384;
inline constexpr int64_t kMaxProjectItems = 65536;

// An element of an XML project carries at most this many attributes: the
// parser checks each against the ones before it, a cost that grows with the
// square of their number, so a file of tags at the limit costs it time in
// proportion to the limit for every byte. The largest record (a program,
// with its border's 208 bytes one attribute each) has 229.
inline constexpr int kMaxXmlAttributes = 256;

// The levels an XML project's elements nest. The format uses five (the root,
// screens, programs, windows, items) and the reader keeps no element below
// an item, but the parser keeps a record of every element open: a file of a
// few MB nesting millions of levels would take it hundreds of MB.
inline constexpr int64_t kMaxXmlDepth = 64;

// The elements below the items of an XML project, which the format has none
// of: the reader reads them only to drop them.
inline constexpr int64_t kMaxXmlElementsBelowItems = 65536;

// The longest value an XML project gives (a name, a number, an item's path, an
// element's text, an element's name), in characters (ValueLength) as the
// parser makes them, whatever their spelling in the file, counted before the
// parser makes a string of it. A longer path cannot be opened (a path on
// Linux has at most 4096 bytes), and the binary form keeps 511 bytes of a
// name or any other text. The boxes and the writers keep to it too.
inline constexpr int64_t kMaxXmlValueChars = 4096;

// The longest comment, processing instruction, CDATA section or run of
// character data an XML project holds, in characters, wherever it stands:
// the format uses none of them longer than a value (kMaxXmlValueChars) save
// the blanks that indent its elements. The parser is given the text in
// pieces (core/xml_text.h) and reads a piece that ends inside one of them
// again from its start, so one of megabytes would cost it the square of its
// length.
inline constexpr int64_t kMaxXmlRunChars = int64_t{1} << 20;

// The most characters a single-line window draws: its strip is laid out and
// drawn whole, which for this many takes a second or two and tens of MB; a
// longer text (a file of megabytes) would take minutes and gigabytes.
inline constexpr int64_t kMaxSingleLineChars = int64_t{1} << 20;

// No GIF frame (nor the screen it is drawn on) may be wider or higher than this.
inline constexpr int32_t kMaxGifFrameSide = 8192;

// The most frames a window plays of one GIF. Each frame is a file of its own
// and a page of the card's data, so the cost of a GIF follows its frames, not
// its size: 65,536 frames of 4 x 4 fit in 1.5 MB. 4096 frames play for nearly
// three minutes at 25 frames a second, far longer than any sign animation.
inline constexpr int32_t kMaxGifFrames = 4096;

// The comment, Exif and ICC segments of a JPEG, which its decoder keeps in a
// list walked from the start (a real picture carries a handful; an ICC profile
// is cut into at most 255).
inline constexpr int64_t kMaxKeptJpegSegments = 4096;

// The length of a value as kMaxXmlValueChars counts it: its Unicode
// characters, one for each whatever its encoding (three bytes of UTF-8, two
// code units of UTF-16 beyond the first 65,536).
int64_t ValueLength(QStringView value);
int64_t ValueLength(std::string_view utf8);

// "有 5000 个字符，超过能用的 4096 个", for a value of `length` characters;
// nothing when it fits.
std::optional<std::string> ValueTooLong(int64_t length);

// A side of a screen or window that no project may hold.
struct RefusedSide {
    const char* field;  // "w" or "h"
    int32_t value;
    int32_t largest;
};

// Counts the pixels of the pictures one project read allocates.
class PictureBudget {
  public:
    // The first side of w x h below zero or past the panel's limits.
    static std::optional<RefusedSide> SideOutside(int32_t w, int32_t h) {
        for (const RefusedSide side :
             {RefusedSide{"w", w, kMaxPictureWidth}, RefusedSide{"h", h, kMaxPictureHeight}})
            if (side.value < 0 || side.value > side.largest) return side;
        return std::nullopt;
    }

    // Whether one picture of w x h is within the panel's limits.
    static bool Fits(int32_t w, int32_t h) {
        return w <= kMaxPictureWidth && h <= kMaxPictureHeight;
    }

    // Whether a picture of w x h fits the panel's limits and the budget
    // left; takes its pixels from the budget. A width or height of zero or
    // less makes no picture and costs nothing.
    bool Take(int32_t w, int32_t h) {
        if (!Fits(w, h)) return false;
        if (w > 0 && h > 0) pixels_ += int64_t{w} * h;
        return pixels_ <= kProjectPixelBudget;
    }

  private:
    int64_t pixels_ = 0;
};

}  // namespace core
