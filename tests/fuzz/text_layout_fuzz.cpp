// Lays any UTF-16 text out through every renderer that takes text (see
// text_everywhere.h for each path): the rich text's pages, column and single
// line; a text item's stored stream; a plain-text file's item; the rich-text
// editor (the text in the editor's document, laid out from that document as
// the editor lays out its item); the single-line and static text
// windows; table cells; the analog clock's face text; the digital clock (its
// date, weekday and time lines, in the font the text names); the countdown;
// and the border stamp. The first two bytes give the window's size, the third
// picks among each renderer's layouts, the rest are the text's UTF-16 units
// (little-endian), at most 512 of them: a longer text only adds pages of the
// same kind of lines and slows every run down (the unit tests lay out runs of
// thousands). Whatever the text, no renderer crashes and each gives a picture
// of the window's size. At the end the target says how many of the digital
// clock's and the editor's pictures showed text, so a run shows that their
// text reached a layout.
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../support/text_everywhere.h"
#include "fuzz_check.h"
#include "fuzz_qt.h"

namespace {

constexpr size_t kMaxUnits = 512;

QString TextOf(const uint8_t* data, size_t size) {
    QString text;
    size = std::min(size, kMaxUnits * 2);
    text.reserve(static_cast<qsizetype>(size / 2));
    for (size_t k = 0; k + 1 < size; k += 2)
        text.append(QChar(static_cast<char16_t>(data[k] | (data[k + 1] << 8))));
    return text;
}

bool ShowsSomething(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0) return true;
    return false;
}

// How many pictures of a renderer were made, and how many showed text.
class Tally {
  public:
    explicit Tally(const char* renderer) : renderer_(renderer) {}
    ~Tally() {
        std::fprintf(stderr, "%s: %ld pictures, %ld with text drawn\n", renderer_.c_str(), made_,
                     drawn_);
    }
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

    void Count(const testsupport::RenderedText& r) {
        if (r.renderer != renderer_) return;
        ++made_;
        if (ShowsSomething(r.picture)) ++drawn_;
    }

  private:
    std::string renderer_;
    long made_ = 0;
    long drawn_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return -1;
    fuzzqt::StartGuiApplication("fuzz_text_layout");
    static Tally clockTally("digital clock");
    static Tally editorTally("rich text editor");
    // Small windows keep each run quick; a long text still makes many pages.
    const testsupport::TextWindow window{1 + data[0] % 64, 1 + data[1] % 32, data[2]};
    for (const testsupport::RenderedText& r :
         testsupport::RenderTextEverywhere(TextOf(data + 3, size - 3), window)) {
        const bool fits = r.ok && testsupport::FitsTheWindow(r, window);
        if (!fits)
            std::fprintf(stderr, "%s: %s, %d x %d\n", r.renderer.c_str(),
                         r.ok ? "picture" : "refused", r.picture.width(), r.picture.height());
        fuzzcheck::Check(fits);
        clockTally.Count(r);
        editorTally.Count(r);
    }
    return 0;
}
