/*
 * Turns a text record's settings into drawing inputs: colour names become 0x00BBGGRR values, a
 * size text becomes a font, a stream becomes lines, a UTF-8 text becomes single characters, and
 * placed texts are drawn on a canvas. RecordFont and NumberReader both convert through WholeNumber
 * and wrap its message with the field name. Characters is ForEachCharacter collecting every
 * character it is given.
 */
#include "render/text_settings.h"

#include <QString>

#include "core/conversion_messages.h"
#include "platform/text_parts.h"
#include "render/number_text.h"

namespace render {

// Names compare as exact UTF-8 bytes, so a name with surrounding spaces or any other spelling
// gives nullopt.
std::optional<uint32_t> ColourOfName(const std::string& name) {
    if (name == "黑") return 0x000000;
    if (name == "红") return 0x0000FF;
    if (name == "绿") return 0x00FF00;
    if (name == "黄") return 0x00FFFF;
    return std::nullopt;
}

core::Result<platform::FontSpec> RecordFont(const std::string& name, const std::string& size,
                                            uint8_t bold, uint8_t italic, uint8_t underline,
                                            const std::string& colour) {
    // The size is the only input that can fail, and it is converted first, so a bad size returns
    // before any flag or colour is read.
    auto points = WholeNumber(size);
    if (!points.ok())
        return core::Failure{core::ForField(kFontSizeField, points.failure().message)};
    platform::FontSpec font;
    font.name = name;
    font.size = points.value();
    // Any nonzero byte counts as set.
    font.bold = bold != 0;
    font.italic = italic != 0;
    font.underline = underline != 0;
    // An unlisted colour name falls back to black instead of failing the record.
    font.color = ColourOfName(colour).value_or(kDefaultTextColour);
    return font;
}

std::vector<std::string> RecordLines(std::string_view stream) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Example: "a\r\nb\n" (5 bytes) gives "a", then "b". After the second LF, start is 5, equal to
    // the size, so the loop ends without adding an empty line.
    while (start < stream.size()) {
        const size_t lf = stream.find('\n', start);
        // A last line with no line break is kept whole, including any CR in it.
        if (lf == std::string_view::npos) {
            lines.emplace_back(stream.substr(start));
            break;
        }
        size_t end = lf;
        // Only a CR directly before the LF is dropped. The end > start test stops an empty line
        // from looking at the previous line's last byte.
        if (end > start && stream[end - 1] == '\r') --end;
        lines.emplace_back(stream.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

std::vector<std::string> Characters(std::string_view utf8) {
    std::vector<std::string> characters;
    ForEachCharacter(utf8, [&](const std::string& ch) {
        characters.push_back(ch);
        return true;
    });
    return characters;
}

void ForEachCharacter(std::string_view utf8, const std::function<bool(const std::string&)>& take) {
    // QString holds UTF-16 units, so a character outside the Basic Multilingual Plane arrives as
    // two units, and the loop joins them again.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar unit = text[k];
        char32_t code = unit.unicode();
        // A high surrogate followed by a low one is one character. The ++k inside consumes the low
        // half, so the loop's own ++k moves past both.
        if (unit.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(unit, text[++k]);
        else if (unit.isSurrogate())
            code = QChar::ReplacementCharacter;  // as QString::toUcs4 takes a lone half
        // Each character is encoded again as its own UTF-8 string. Returning false from take stops
        // the walk before the rest of the text.
        if (!take(QString::fromUcs4(&code, 1).toStdString())) return;
    }
}

std::string UndrawableTextMessage() {
    // The pixel figure comes from platform::kTextLayoutReach, so the message follows that
    // constant.
    return "文字宽于 " + std::to_string(platform::kTextLayoutReach) +
           " 像素，其中从右到左的文字、方向控制符或制表符使它不能分段绘制";
}

void DrawPlacedTexts(platform::Canvas& canvas, const std::vector<PlacedText>& texts) {
    for (const PlacedText& t : texts) canvas.TextOut(t.x, t.y, t.text);
}

void NumberReader::Read(std::string_view field, const std::string& text, int& into) {
    // After the first failure, later reads do nothing and leave their targets untouched, so
    // Error() keeps the earliest failing field.
    if (error_) return;
    auto value = WholeNumber(text);
    if (!value.ok())
        error_ = core::Failure{core::ForField(field, value.failure().message)};
    else
        into = value.value();
}

}  // namespace render
