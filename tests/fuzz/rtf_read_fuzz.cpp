// Fuzz target of the RTF reader: any bytes give a document, which the writer
// writes and the reader reads back unchanged, and which lays out into pages;
// its first paragraphs read alone, and its pages laid out from them, are
// those of the whole text.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_files.h"
#include "render/rich_text_pages.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"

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
    bool more = false;
    const render::RichText first = render::RichTextReader(bytes, false)(most, more);
    if (more != (text.size() > most) ||
        first != render::RichText(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(most, text.size()))))
        std::abort();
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
