/*
 * Turns the program's font specs into QFonts and maps the Windows family names its lists and files
 * use onto families installed here. InstallFontSubstitutions gives each listed Windows name a
 * DejaVu face when one is named and installed, then the first installed face of kCjkFamilies.
 * FontFamilyList offers only the Windows names that got a substitution, so it gives them only
 * after InstallFontSubstitutions has run.
 */
#include "platform/fonts.h"

#include <QFontDatabase>
#include <cstdlib>

namespace platform {

namespace {

struct WindowsFamily {
    const char* name;
    const char* latin;  // the Latin face put before the CJK one, if any
};

// The Windows families the program's lists and files name.
constexpr WindowsFamily kWindowsFamilies[] = {
    {"宋体", nullptr},
    {"新宋体", nullptr},
    {"SimSun", nullptr},
    {"NSimSun", nullptr},
    {"黑体", nullptr},
    {"SimHei", nullptr},
    {"楷体", nullptr},
    {"楷体_GB2312", nullptr},
    {"KaiTi", nullptr},
    {"仿宋", nullptr},
    {"仿宋_GB2312", nullptr},
    {"FangSong", nullptr},
    {"隶书", nullptr},
    {"幼圆", nullptr},
    {"微软雅黑", nullptr},
    {"Microsoft YaHei", nullptr},
    {"Arial", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"Times New Roman", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Fixedsys", "DejaVu Sans Mono"},
};

constexpr const char* kCjkFamilies[] = {"WenQuanYi Zen Hei", "WenQuanYi Zen Hei Sharp",
                                        "Noto Sans CJK SC", "AR PL UMing CN"};

// Searches kCjkFamilies in its own order and returns the first family that is installed, or an
// empty string when none is.
QString InstalledCjkFamily(const QStringList& installed) {
    for (const char* family : kCjkFamilies)
        if (installed.contains(QString::fromUtf8(family))) return QString::fromUtf8(family);
    return {};
}

}  // namespace

int PixelsFromPoints(int points) {
    // MulDiv(points, 96, 72): rounded half away from zero.
    const int scaled = points * 96;
    // Adding 36 before dividing by 72 rounds to the nearest pixel; a negative size is rounded on
    // its magnitude and negated. Examples: 9 points gives 864, then 900 / 72 = 12; 10 points gives
    // 996 / 72 = 13; -9 gives -12.
    return scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
}

QFont MakeFont(const FontSpec& spec) {
    QFont font(QString::fromUtf8(spec.name.c_str()));
    // A negative size gets the same height as its positive, and a size that rounds to zero still
    // gets 1 pixel, so the pixel size set is never below 1.
    font.setPixelSize(std::max(1, std::abs(PixelsFromPoints(spec.size))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void InstallFontSubstitutions() {
    const QStringList installed = QFontDatabase::families();
    const QString cjk = InstalledCjkFamily(installed);
    for (const WindowsFamily& family : kWindowsFamilies) {
        QStringList substitutes;
        // The Latin face goes before the CJK face, so Latin characters come from it and the CJK
        // face supplies only what it lacks. A Chinese name, whose latin field is null, gets the
        // CJK face alone.
        if (family.latin != nullptr && installed.contains(QString::fromUtf8(family.latin)))
            substitutes << QString::fromUtf8(family.latin);
        if (!cjk.isEmpty()) substitutes << cjk;
        // A name with nothing installed to stand behind it gets no substitution, and
        // FontFamilyList then leaves it out.
        if (!substitutes.isEmpty())
            QFont::insertSubstitutions(QString::fromUtf8(family.name), substitutes);
    }
}

QStringList FontFamilyList() {
    QStringList names;
    for (const WindowsFamily& family : kWindowsFamilies)
        if (!QFont::substitutes(QString::fromUtf8(family.name)).isEmpty())
            names << QString::fromUtf8(family.name);
    // Installed families follow the Windows names; a family already in the list is skipped, so no
    // name appears twice.
    for (const QString& family : QFontDatabase::families())
        if (!names.contains(family)) names << family;
    return names;
}

}  // namespace platform
