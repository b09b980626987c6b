#pragma once
// Fonts as the program names them: Windows family names ("宋体", "Arial") with
// sizes in points at 96 dots per inch, drawn without smoothing.

#include <QFont>
#include <QStringList>
#include <cstdint>
#include <string>

namespace platform {

struct FontSpec {
    std::string name = "宋体";  // family name, UTF-8
    int size = 9;               // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint32_t color = 0;  // 0x00BBGGRR
};

// Points to pixels at 96 dpi, rounded as the Windows font height is.
int PixelsFromPoints(int points);

// The QFont of a spec: pixel size from the points, no antialiasing.
QFont MakeFont(const FontSpec& spec);

// Maps the Windows family names the program and its files use to installed
// families (a CJK face for the Chinese names, DejaVu for the Latin ones, the
// CJK face behind each for the characters they lack). Once at start-up.
void InstallFontSubstitutions();

// The names the font lists offer: the Windows names that are mapped, then the
// installed families.
QStringList FontFamilyList();

}  // namespace platform
