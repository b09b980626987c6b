// Lays any UTF-16 text out through every renderer that takes text. The first
// two bytes give the window's size, the third picks among each renderer's
// layouts, the rest are the text's UTF-16 units (little-endian), at most 512
// of them: a longer text only adds pages of the same kind of lines and slows
// every run down (the unit tests lay out runs of thousands). Whatever the
// text, no renderer crashes and each gives a picture of the window's size.
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "../support/text_everywhere.h"
#include "fuzz_check.h"
#include "platform/fonts.h"

namespace {

// Qt's warnings about the fallback fonts it tries would fill the output.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void StartQt() {
    static int argc = 1;
    static char name[] = "fuzz_text_layout";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        QGuiApplication* made =
            QCoreApplication::instance() == nullptr ? new QGuiApplication(argc, argv) : nullptr;
        platform::InstallFontSubstitutions();
        qInstallMessageHandler(Quiet);
        return made;
    }();
    (void)app;
}

constexpr size_t kMaxUnits = 512;

QString TextOf(const uint8_t* data, size_t size) {
    QString text;
    size = std::min(size, kMaxUnits * 2);
    text.reserve(static_cast<qsizetype>(size / 2));
    for (size_t k = 0; k + 1 < size; k += 2)
        text.append(QChar(static_cast<char16_t>(data[k] | (data[k + 1] << 8))));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return -1;
    StartQt();
    // Small windows keep each run quick; a long text still makes many pages.
    const testsupport::TextWindow window{1 + data[0] % 64, 1 + data[1] % 32, data[2]};
    for (const testsupport::RenderedText& r :
         testsupport::RenderTextEverywhere(TextOf(data + 3, size - 3), window)) {
        const bool fits = r.ok && testsupport::FitsTheWindow(r, window);
        if (!fits)
            std::fprintf(stderr, "%s: %s, %d x %d\n", r.renderer.c_str(),
                         r.ok ? "picture" : "refused", r.picture.width(), r.picture.height());
        fuzzcheck::Check(fits);
    }
    return 0;
}
