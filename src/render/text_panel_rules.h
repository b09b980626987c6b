#pragma once
// What the single-line, static text, date/time and countdown panels do apart
// from their widgets: which text-source input is live, the text stream of a
// memo, the text of an imported file, the checks of the number boxes as they
// are typed, the effect's speed rule and the colour name of a chosen font.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace render {

// --- text source of a single-line window ---

// The background a text input shows: the window colour when it takes input,
// the button-face colour when it does not.
enum class InputColour { Window, ButtonFace };

struct TextSourceControls {
    bool fileEnabled = false;  // the path box and "打开"
    InputColour fileColour = InputColour::ButtonFace;
    bool memoEnabled = true;
    InputColour memoColour = InputColour::Window;
    bool operator==(const TextSourceControls&) const = default;
};

// `wbFile` 0: the typed text is live ("文字"); any other value the imported file
// ("外部文件").
TextSourceControls TextSourceFor(uint8_t wbFile);

// --- texts ---

// The text stream of a memo's text: its lines joined by CR LF, no break after
// the last; every CR, LF and CR LF of the text counts as one line break.
std::string TextStreamOf(std::string_view memoText);
// A memo's text of a stream: lines joined by LF.
std::string MemoTextOf(std::string_view stream);

// A text file's bytes as the import reads them: up to the first NUL, in the
// encoding a byte-order mark names (UTF-8, UTF-16, UTF-32), else UTF-8 when
// valid, else GBK, every line break a CR LF.
std::string ImportedText(const QByteArray& bytes);

// --- number boxes, checked as they are typed ---

enum class NumberField {
    FontSize,  // "大小必须大于0!" below 1
    Spacing,   // any whole number
    Offset,    // "" and "-" wait for the rest of the number
    MarkSize,  // "" waits; "大小必须大于0!" below 1
};

struct NumberCheck {
    enum class Kind { Store, Wait, Refuse } kind = Kind::Store;
    std::string message;  // Refuse: what the user is told
    bool operator==(const NumberCheck&) const = default;
};

inline constexpr const char* kSizeMustBePositive = "大小必须大于0!";

NumberCheck CheckNumberText(std::string_view text, NumberField field);

// --- single-line effect ---

// The speed an effect forces: "九级" for "闪烁3次" and "闪烁5次", else none.
std::optional<std::string> SpeedForcedBy(std::string_view effect);

// --- flags and styles ---

inline uint8_t Flipped(uint8_t flag) {
    return flag == 1 ? 0 : 1;
}
// "模拟时钟", exactly, is the analog clock; every other text is digital.
bool IsAnalogStyle(std::string_view style);
// The check boxes of a clock's composition store "y" or "n".
inline const char* YesNo(bool ticked) {
    return ticked ? "y" : "n";
}

// The colour name of a font colour 0xRRGGBB: red and green both above 128
// "黄"; red alone above 128 "红"; everything else "绿" (128 does not count).
std::string FontColourName(uint32_t rgb);

}  // namespace render
