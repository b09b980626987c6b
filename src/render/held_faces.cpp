#include "render/held_faces.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace render {

namespace {

// A hinting other than the one `font` asks for. A face held under the font's
// own request would be found again for that request in another script, and
// the text would be drawn in it rather than as boxes; the hinting is part of
// the request and chooses no face.
QFont::HintingPreference OtherHinting(const QFont& font) {
    return font.hintingPreference() == QFont::PreferFullHinting ? QFont::PreferNoHinting
                                                                : QFont::PreferFullHinting;
}

// The application's family, which the search tries after the one asked for.
QString ApplicationFamily() {
    const QStringList families = QGuiApplication::font().families();
    return families.isEmpty() ? QString() : families.first();
}

}  // namespace

HeldFaces::Key HeldFaces::KeyOf(const QFont& font, const QString& family) {
    return {family, font.weight(), font.style(), font.stretch(), font.styleStrategy()};
}

void HeldFaces::HoldFor(const QFont& font) {
    const QStringList asked = font.families();
    if (!asked_.insert(KeyOf(font, asked.isEmpty() ? QString() : asked.first())).second) return;
    const QStringList installed = QFontDatabase::families();
    // A name no installed family bears is only searched by script, which
    // opens nothing; the empty name stands for the first face of the style.
    for (const QString& family :
         {asked.isEmpty() ? QString() : asked.first(), ApplicationFamily(), QString()})
        if (family.isEmpty() || installed.contains(family, Qt::CaseInsensitive)) Hold(font, family);
}

void HeldFaces::Hold(const QFont& font, const QString& family) {
    const Key key = KeyOf(font, family);
    if (faces_.count(key) != 0) return;
    QFont face = font;
    face.setFamily(family);
    face.setHintingPreference(OtherHinting(font));
    faces_.emplace(key, QRawFont::fromFont(face));
}

}  // namespace render
