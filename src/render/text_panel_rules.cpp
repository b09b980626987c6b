#include "render/text_panel_rules.h"

#include <QStringDecoder>
#include <variant>

#include "platform/gbk.h"
#include "render/number_text.h"
#include "render/text_file_bytes.h"

namespace render {

TextSourceControls TextSourceFor(uint8_t wbFile) {
    if (wbFile != 0) return {true, InputColour::Window, false, InputColour::ButtonFace};
    return {false, InputColour::ButtonFace, true, InputColour::Window};
}

namespace {

// The text with every CR, LF and CR LF replaced by `lineBreak`.
std::string WithLineBreaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t n = 0; n < text.size(); ++n) {
        const char c = text[n];
        if (c == '\r' || c == '\n') {
            out += lineBreak;
            if (c == '\r' && n + 1 < text.size() && text[n + 1] == '\n') ++n;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string TextStreamOf(std::string_view memoText) {
    return WithLineBreaks(memoText, "\r\n");
}

std::string MemoTextOf(std::string_view stream) {
    return WithLineBreaks(stream, "\n");
}

std::string ImportedText(const QByteArray& bytes) {
    if (const auto marked = DecodeMarkedText(bytes)) {
        // A NUL ends the text here too; in UTF-16 or UTF-32 it is a whole
        // character, not a byte.
        const qsizetype nul = marked->indexOf(QChar(u'\0'));
        return TextStreamOf((nul >= 0 ? marked->first(nul) : *marked).toStdString());
    }
    QByteArrayView view(bytes);
    if (const qsizetype nul = view.indexOf('\0'); nul >= 0) view = view.first(nul);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(view);
    const std::string decoded = utf8.hasError()
                                    ? platform::FromGbk(std::string_view(view.data(), view.size()))
                                    : text.toStdString();
    return TextStreamOf(decoded);
}

NumberCheck CheckNumberText(std::string_view text, NumberField field) {
    if (field == NumberField::Offset && (text.empty() || text == "-"))
        return {NumberCheck::Kind::Wait, {}};
    if (field == NumberField::MarkSize && text.empty()) return {NumberCheck::Kind::Wait, {}};
    const auto number = WholeNumber(std::string(text));
    if (!number.ok()) return {NumberCheck::Kind::Refuse, number.failure().message};
    const bool isSize = field == NumberField::FontSize || field == NumberField::MarkSize;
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
    const uint32_t red = (rgb >> 16) & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    if (red > 128 && green > 128) return "黄";
    if (red > 128) return "红";
    return "绿";
}

}  // namespace render
