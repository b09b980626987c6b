#pragma once
// What the text renderers share: colour names, the font of a record, the
// characters and lines of a record's text, and texts placed on a bitmap.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/project_xml_values.h"
#include "platform/canvas.h"
#include "platform/fonts.h"

namespace render {

// "黑" black, "红" red, "绿" green, "黄" yellow as 0x00BBGGRR; any other name
// gives nothing and the colour in force stays.
std::optional<uint32_t> ColourOfName(const std::string& name);

// A fresh canvas draws black text on a white brush: the colours that names
// outside the list keep.
inline constexpr uint32_t kDefaultTextColour = 0x000000;
inline constexpr uint32_t kDefaultBrushColour = 0xFFFFFF;

// The name the size of a record's font goes by in messages.
inline constexpr std::string_view kFontSizeField = "字号";

// The font of a text record: its name, its size text converted, its style
// flags and the colour of its colour name (black for a name outside the
// list). A size that is no whole number gives the conversion message, named
// with the field: 字号：“大”不是有效的整数值.
core::Result<platform::FontSpec> RecordFont(const std::string& name, const std::string& size,
                                            uint8_t bold, uint8_t italic, uint8_t underline,
                                            const std::string& colour);

// The record's text lines: the stream split at its line breaks (CR LF, or a
// lone LF); a final line break adds no line, an empty stream has none.
std::vector<std::string> RecordLines(std::string_view stream);

// The characters of a UTF-8 text, each as its own UTF-8 string (a Chinese
// character is one character).
std::vector<std::string> Characters(std::string_view utf8);

// Gives the characters of a UTF-8 text one by one, as Characters lists them,
// until `take` says false: a long text is walked without a string for each.
void ForEachCharacter(std::string_view utf8, const std::function<bool(const std::string&)>& take);

// Why a text that cannot be drawn (see platform/text_parts.h) is refused.
std::string UndrawableTextMessage();

// A text placed with its top-left corner at (x, y).
struct PlacedText {
    int x = 0;
    int y = 0;
    std::string text;

    bool operator==(const PlacedText&) const = default;
};

// Draws each text in the canvas's font: opaque on the canvas's brush, or only
// the glyphs when the canvas's brush is clear.
void DrawPlacedTexts(platform::Canvas& canvas, const std::vector<PlacedText>& texts);

// The first error of a series of number conversions.
class NumberReader {
  public:
    // The whole number of `text` into `into`, once no earlier text failed;
    // a failure names the field ("行距：“abc”不是有效的整数值").
    void Read(std::string_view field, const std::string& text, int& into);
    const std::optional<core::Failure>& Error() const { return error_; }

  private:
    std::optional<core::Failure> error_;
};

}  // namespace render
