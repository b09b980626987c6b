// Fuzz target of the RTF reader: any bytes give a document, which the writer
// writes and the reader reads back unchanged, and which lays out into pages.
#include <QByteArray>
#include <QGuiApplication>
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
    return 0;
}
