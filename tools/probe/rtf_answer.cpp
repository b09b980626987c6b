/*
 * Writes a RichText as JSON, one paragraph at a time, in the same bytes Qt's indented writer would
 * give the whole object, without ever building a QJsonDocument for it. PrintRichTextAnswer creates
 * an AnswerWriter, which walks paragraphs and runs, gathers each paragraph into line_ and flushes
 * it to the file before starting the next. Members are written in alphabetical key order, the
 * order a QJsonObject keeps. Fixed words and flags are written directly; only texts Qt would
 * escape, font names and point sizes go through QtWritten, and font and size results are cached
 * per writer.
 */
#include "rtf_answer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <map>
#include <string>

namespace probe {

namespace {

// Any value outside the four cases falls back to "left", as RuleText falls back to "single".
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

// Red sits in the low byte and is printed first: 0x0000FF gives #FF0000 and 0xFF0000 gives
// #0000FF.
std::string ColourText(uint32_t bgr) {
    return QString::asprintf("#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF)
        .toStdString();
}

// A value as Qt's writer writes it inside an array.
std::string QtWritten(const QJsonValue& value) {
    // A compact one-element array such as [12.5] has no spaces or newline, so dropping its first
    // and last bytes leaves exactly the value's text.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2).toStdString();
}

// Whether Qt writes the text as it is between quotes: printable ASCII
// without a quote or a backslash.
bool WrittenAsItIs(const QString& text) {
    // One byte outside the printable ASCII range, or a quote or backslash, sends the whole text to
    // Qt so that its escapes match byte for byte.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == u'"' || c == u'\\') return false;
    return true;
}

// The values of one answer, written as Qt writes them; the few distinct
// fonts and sizes of a text are asked of Qt once each.
class AnswerWriter {
  public:
    explicit AnswerWriter(std::FILE* out) : out_(out) {}

    // Memory holds only one paragraph's text at a time, because line_ is cleared and refilled for
    // each paragraph; every paragraph except the last is followed by a comma.
    void Write(const render::RichText& text) {
        Put("{\n    \"paragraphs\": [\n");
        for (size_t i = 0; i < text.size(); ++i) {
            line_.clear();
            Paragraph(text[i]);
            line_ += i + 1 < text.size() ? ",\n" : "\n";
            Put(line_);
        }
        Put("    ]\n}\n");
    }

  private:
    void Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out_); }

    // depth counts four-space indents, so depth 3 is twelve spaces; every member except the one
    // marked last ends with a comma.
    void Member(int depth, const char* key, const std::string& value, bool last = false) {
        line_.append(static_cast<size_t>(depth) * 4, ' ');
        ((line_ += '"') += key) += "\": ";
        line_ += value;
        line_ += last ? "\n" : ",\n";
    }

    static std::string Quoted(const std::string& ascii) { return '"' + ascii + '"'; }

    std::string Quoted(const QString& text) const {
        return WrittenAsItIs(text) ? Quoted(text.toStdString()) : QtWritten(text);
    }

    // try_emplace adds an empty entry only on the first sight of a name, and only then is Qt
    // asked; the returned reference stays valid because std::map nodes never move.
    const std::string& Font(const std::string& name) {
        auto [at, added] = fonts_.try_emplace(name);
        if (added) at->second = QtWritten(QString::fromStdString(name));
        return at->second;
    }

    const std::string& Size(double points) {
        auto [at, added] = sizes_.try_emplace(points);
        if (added) at->second = QtWritten(points);
        return at->second;
    }

    void Paragraph(const render::Paragraph& paragraph) {
        line_ += "        {\n";
        Member(3, "align", Quoted(std::string(AlignText(paragraph.style.align))));
        Member(3, "line_rule", Quoted(std::string(RuleText(paragraph.style.rule))));
        Member(3, "line_value", std::to_string(paragraph.style.value));
        line_ += "            \"runs\": [\n";
        for (size_t i = 0; i < paragraph.runs.size(); ++i) {
            Run(paragraph.runs[i]);
            line_ += i + 1 < paragraph.runs.size() ? ",\n" : "\n";
        }
        line_ += "            ]\n        }";
    }

    void Run(const render::TextRun& run) {
        const render::CharStyle& s = run.style;
        const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
        line_ += "                {\n";
        // A run without a background prints JSON null; otherwise it prints a quoted #RRGGBB.
        Member(5, "background", s.background ? Quoted(ColourText(*s.background)) : "null");
        Member(5, "bold", flag(s.bold));
        Member(5, "color", Quoted(ColourText(s.colour)));
        Member(5, "font", Font(s.font));
        Member(5, "italic", flag(s.italic));
        Member(5, "size", Size(s.points));
        Member(5, "text", Quoted(run.text));
        // underline is last in key order, so it closes the run without a comma.
        Member(5, "underline", flag(s.underline), true);
        line_ += "                }";
    }

    std::FILE* out_;
    std::string line_;  // the paragraph being written
    std::map<std::string, std::string> fonts_;
    std::map<double, std::string> sizes_;
};

}  // namespace

void PrintRichTextAnswer(const render::RichText& text, std::FILE* out) {
    AnswerWriter(out).Write(text);
}

}  // namespace probe
