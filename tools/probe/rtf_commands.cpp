// probe rtf roundtrip IN OUT: reads IN as the editor opens an ".rtf" file,
// writes it as the editor saves, and prints what was read.
#include <QTextDocument>
#include <cstdio>

#include "commands.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"
#include "rtf_answer.h"

namespace probe {

int RtfRoundtripCommand(const Args& args) {
    if (args.size() != 2) {
        std::fputs("usage: probe rtf roundtrip IN OUT\n", stderr);
        return 64;
    }
    const auto bytes = core::ReadWholeFile(args[0], core::kMaxTextFileBytes);
    if (!bytes.ok()) return PrintIndentedError(bytes.failure().message, 1);
    const QByteArray& content = bytes.value();
    if (!render::LooksLikeRtf(content))
        return PrintIndentedError(args[0] + " does not start with {\\rtf", 2);
    // Through the editor's document, as the editor holds the text; the
    // document goes before the answer is written.
    const render::RichText text = [&content] {
        QTextDocument editor;
        render::FillDocument(editor, render::ReadRtf(content), render::FontUnits::Points);
        return render::RichTextOfDocument(editor);
    }();
    auto written = core::WriteFileAtomically(args[1], render::WriteRtf(text));
    if (!written.ok()) return PrintIndentedError(written.failure().message, 1);
    PrintSaveWarning(written.value());
    PrintRichTextAnswer(text, stdout);
    return 0;
}

}  // namespace probe
