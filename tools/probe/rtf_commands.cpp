// probe rtf roundtrip IN OUT: reads IN as the editor opens an ".rtf" file,
// writes it as the editor saves, and prints what was read.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>
#include <cstdio>
#include <variant>

#include "commands.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"

namespace probe {

namespace {

QString ColourText(uint32_t bgr) {
    return QString::asprintf("#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

const char* AlignText(render::Align align) {
    switch (align) {
        case render::Align::Left:
            return "left";
        case render::Align::Center:
            return "center";
        case render::Align::Right:
            return "right";
        case render::Align::Justify:
            return "justify";
    }
    return "left";
}

const char* RuleText(render::LineRule rule) {
    switch (rule) {
        case render::LineRule::Single:
            return "single";
        case render::LineRule::Exact:
            return "exact";
        case render::LineRule::AtLeast:
            return "at_least";
        case render::LineRule::Multiple:
            return "multiple";
    }
    return "single";
}

QJsonObject RunJson(const render::TextRun& run) {
    const render::CharStyle& s = run.style;
    return QJsonObject{
        {"text", run.text},
        {"font", QString::fromStdString(s.font)},
        {"size", s.points},
        {"bold", s.bold},
        {"italic", s.italic},
        {"underline", s.underline},
        {"color", ColourText(s.colour)},
        {"background", s.background ? QJsonValue(ColourText(*s.background)) : QJsonValue()},
    };
}

QJsonObject RichTextJson(const render::RichText& text) {
    QJsonArray paragraphs;
    for (const render::Paragraph& paragraph : text) {
        QJsonArray runs;
        for (const render::TextRun& run : paragraph.runs) runs.append(RunJson(run));
        paragraphs.append(QJsonObject{{"align", AlignText(paragraph.style.align)},
                                      {"line_rule", RuleText(paragraph.style.rule)},
                                      {"line_value", paragraph.style.value},
                                      {"runs", runs}});
    }
    return QJsonObject{{"paragraphs", paragraphs}};
}

}  // namespace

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
    // document goes before the answer is made, which for a long text takes
    // as much again.
    const render::RichText text = [&content] {
        QTextDocument editor;
        render::FillDocument(editor, render::ReadRtf(content), render::FontUnits::Points);
        return render::RichTextOfDocument(editor);
    }();
    auto written = core::WriteFileAtomically(args[1], render::WriteRtf(text));
    if (!written.ok()) return PrintIndentedError(written.failure().message, 1);
    PrintSaveWarning(written.value());
    PrintIndented(RichTextJson(text));
    return 0;
}

}  // namespace probe
