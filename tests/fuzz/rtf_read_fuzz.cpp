// Fuzz target of the RTF reader: any bytes give a document, which the writer
// writes and the reader reads back unchanged, and which lays out into pages;
// its first paragraphs (or characters) read alone, and its pages laid out
// from them, are those of the whole text.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../support/rich_text_prefix.h"
#include "fuzz_files.h"
#include "render/rich_text_pages.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"

namespace {

// The first characters read alone are the whole text up to a point, no
// further than as many, in the style of the cut paragraph's end; what is
// left is said.
bool FirstCharactersAreThoseOfTheWhole(const QByteArray& bytes, const render::RichText& text,
                                       size_t characters) {
    render::TextRest rest;
    const render::RichText given =
        render::RichTextReader(bytes, false)({SIZE_MAX, characters}, rest);
    return testsupport::CharactersOf(given) <= characters &&
           testsupport::IsStartOf(given, text, rest.cut) && rest.more == (given != text) &&
           (!rest.cut || rest.more);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_rtf_read";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (QCoreApplication::instance() != nullptr) return static_cast<QGuiApplication*>(nullptr);
        fuzzfiles::KeepRuntimeFilesInFolder();
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const render::RichText text = render::ReadRichTextBytes(bytes);
    if (text.empty()) std::abort();
    if (render::ReadRtf(render::WriteRtf(text)) != text) std::abort();
    render::RenderRichText(text, {32, 16, 2}, render::RichTextMode::Pages, 0);

    // The first paragraphs read alone are those of the whole text.
    const size_t most = size % 7 + 1;
    render::TextRest rest;
    const render::RichText first = render::RichTextReader(bytes, false)({most}, rest);
    if (rest.more != (text.size() > most) ||
        first != render::RichText(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(most, text.size()))))
        std::abort();
    if (!FirstCharactersAreThoseOfTheWhole(bytes, text, size % 61)) std::abort();
    // The pages of a text read no further than they go are those of its
    // whole layout.
    render::PageGeometry few{32, 16, 2};
    few.maxPixels = 32 * 16 * 3;
    QTextDocument layout;
    render::FillDocument(layout, text, render::FontUnits::LayoutPixels);
    render::NeededPages wholeNeeded;
    const platform::Bitmap whole = render::RenderDocumentPages(layout, few, 0, wholeNeeded);
    render::NeededPages readNeeded;
    const platform::Bitmap read = render::RenderRichText(
        render::RichTextReader(bytes, false), few, render::RichTextMode::Pages, 0, readNeeded);
    if (!(readNeeded == wholeNeeded) || read.Image() != whole.Image()) std::abort();
    return 0;
}
