/*
 * Plain functions with no shared state. Memo text and the stored stream convert through
 * platform::WithLineBreaks, LF one way and CR LF the other. Imported bytes are decoded by
 * platform::DecodeOutsideText and then take the same CR LF form. Number boxes parse through
 * WholeNumber, and the outcome becomes Store, Wait or Refuse.
 */
#include "render/text_panel_rules.h"

#include <variant>

#include "platform/outside_text.h"
#include "render/number_text.h"

namespace render {

TextSourceControls TextSourceFor(uint8_t wbFile) {
    if (wbFile != 0) return {true, InputColour::Window, false, InputColour::ButtonFace};
    return {false, InputColour::ButtonFace, true, InputColour::Window};
}

std::string TextStreamOf(std::string_view memoText) {
    return platform::WithLineBreaks(memoText, "\r\n");
}

std::string MemoTextOf(std::string_view stream) {
    return platform::WithLineBreaks(stream, "\n");
}

std::string ImportedText(const QByteArray& bytes) {
    // A NUL ends the text: a byte of a file without a mark, a whole
    // character in UTF-16 or UTF-32.
    QByteArrayView view(bytes);
    // Cutting the raw bytes only when no mark is present keeps the zero bytes that belong inside
    // UTF-16 or UTF-32 characters.
    if (const qsizetype nul = view.indexOf('\0'); nul >= 0 && !platform::EncodingOfMark(view))
        view = view.first(nul);
    const QString text = platform::DecodeOutsideText(view);
    // Marked text is cut at its first decoded U+0000 instead.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return TextStreamOf((nul >= 0 ? text.first(nul) : text).toStdString());
}

NumberCheck CheckNumberText(std::string_view text, NumberField field) {
    if (field == NumberField::Offset && (text.empty() || text == "-"))
        return {NumberCheck::Kind::Wait, {}};
    if (field == NumberField::MarkSize && text.empty()) return {NumberCheck::Kind::Wait, {}};
    const auto number = WholeNumber(std::string(text));
    if (!number.ok()) return {NumberCheck::Kind::Refuse, number.failure().message};
    const bool isSize = field == NumberField::FontSize || field == NumberField::MarkSize;
    // For example, "0" parses as a whole number but is refused here for FontSize, while "0" for
    // Spacing or Offset is stored.
    if (isSize && number.value() <= 0) return {NumberCheck::Kind::Refuse, kSizeMustBePositive};
    return {NumberCheck::Kind::Store, {}};
}

std::optional<std::string> SpeedForcedBy(std::string_view effect) {
    if (effect == "闪烁3次" || effect == "闪烁5次") return std::string("九级");
    return std::nullopt;
}

bool IsAnalogStyle(std::string_view style) {
    return style == "模拟时钟";
}

std::string FontColourName(uint32_t rgb) {
    // Blue is ignored. For example, 0x80FF00 has red 128, which is not above 128, so it gives "绿"
    // despite full green.
    const uint32_t red = (rgb >> 16) & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    if (red > 128 && green > 128) return "黄";
    if (red > 128) return "红";
    return "绿";
}

}  // namespace render
