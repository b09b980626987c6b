/*
 * Turns rich text into RTF bytes in two passes. The first pass walks every run and fills a font
 * table and a colour table through IndexOf. The second pass writes those tables, then each
 * paragraph as its \pard properties followed by one braced group per run, where IndexOf finds each
 * index again. One TextEscaper escapes both the font names and the run text.
 */
#include "render/rtf_writer.h"

#include <QStringEncoder>
#include <cmath>
#include <string>
#include <vector>

namespace render {

namespace {

// Characters outside ASCII as GBK bytes, each byte as \'hh, or as \uN? where
// GBK lacks them.
class TextEscaper {
  public:
    void Append(QByteArray& out, const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const char16_t unit = c.unicode();
            if (unit == '\\' || unit == '{' || unit == '}') {
                out += '\\';
                out += static_cast<char>(unit);
            } else if (unit == '\t') {
                out += "\\tab ";
            } else if (unit == '\n') {
                out += "\\line ";
            } else if (unit < 0x20) {
                continue;
            } else if (unit < 0x80) {
                out += static_cast<char>(unit);
            } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                AppendUnicode(out, unit);
                AppendUnicode(out, text[++i].unicode());
            } else {
                AppendGbkOrUnicode(out, c);
            }
        }
    }

  private:
    void AppendGbkOrUnicode(QByteArray& out, QChar c) {
        const QByteArray bytes = gbk_.encode(QStringView(&c, 1));
        // A "?" result also counts as unencodable. The encoder is replaced after a failure so that
        // its error flag is not left set when the next character is encoded.
        if (gbk_.hasError() || bytes.isEmpty() || bytes == "?") {
            gbk_ = QStringEncoder("GBK", QStringConverter::Flag::Stateless);
            AppendUnicode(out, c.unicode());
            return;
        }
        // Every byte goes as \'hh: a trail byte below 0x80 may be "\", "{" or
        // "}", which would otherwise end the character or the group.
        for (const char byte : bytes) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\'";
            out += kHex[(static_cast<unsigned char>(byte) >> 4) & 0xF];
            out += kHex[static_cast<unsigned char>(byte) & 0xF];
        }
    }

    static void AppendUnicode(QByteArray& out, char16_t unit) {
        const int value = unit >= 0x8000 ? static_cast<int>(unit) - 65536 : unit;
        out += "\\u" + QByteArray::number(value) + '?';
    }

    QStringEncoder gbk_{"GBK", QStringConverter::Flag::Stateless};
};

// A linear search that appends the value when it is absent. WriteRtf fills the tables before
// writing any run, so its later lookups find an existing entry and never grow a table.
template <class T>
int IndexOf(std::vector<T>& table, const T& value) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == value) return static_cast<int>(i);
    table.push_back(value);
    return static_cast<int>(table.size() - 1);
}

QByteArray ParagraphProperties(const ParagraphStyle& style) {
    // \pard resets the paragraph properties, so Left alignment and Single spacing need no control
    // word.
    QByteArray out = "\\pard";
    switch (style.align) {
        case Align::Left:
            break;
        case Align::Center:
            out += "\\qc";
            break;
        case Align::Right:
            out += "\\qr";
            break;
        case Align::Justify:
            out += "\\qj";
            break;
    }
    const QByteArray value = QByteArray::number(std::abs(style.value));
    switch (style.rule) {
        case LineRule::Single:
            break;
        case LineRule::Exact:
            // In RTF a negative \sl means exact spacing. std::abs keeps the sign of style.value
            // from flipping the rule.
            out += "\\sl-" + value + "\\slmult0";
            break;
        case LineRule::AtLeast:
            out += "\\sl" + value + "\\slmult0";
            break;
        case LineRule::Multiple:
            out += "\\sl" + value + "\\slmult1";
            break;
    }
    return out;
}

}  // namespace

QByteArray WriteRtf(const RichText& text) {
    // Tables first: the default font and the default colour come first.
    std::vector<std::string> fonts{kDefaultFontName};
    // A colour keeps red in its low byte, then green, then blue: 0x0000FF is written
    // \red255\green0\blue0.
    std::vector<uint32_t> colours{kRichTextColour};
    for (const Paragraph& paragraph : text)
        for (const TextRun& run : paragraph.runs) {
            IndexOf(fonts, run.style.font);
            IndexOf(colours, run.style.colour);
            if (run.style.background) IndexOf(colours, *run.style.background);
        }

    TextEscaper escaper;
    // \deff0 names font 0, the default font placed first in the table. Code page 936 matches the
    // GBK bytes the escaper writes.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset134 ";
        // A ";" would end the name: it goes as \'3b.
        QByteArray name;
        escaper.Append(name, QString::fromStdString(fonts[i]));
        out += name.replace(";", "\\'3b");
        out += ";}";
    }
    // The colour table opens with an empty entry at index 0, so the colour at vector index i is
    // written as \cf or \highlight i+1.
    out += "}\r\n{\\colortbl ;";
    for (const uint32_t colour : colours)
        out += "\\red" + QByteArray::number(colour & 0xFF) + "\\green" +
               QByteArray::number((colour >> 8) & 0xFF) + "\\blue" +
               QByteArray::number((colour >> 16) & 0xFF) + ';';
    out += "}\r\n\\viewkind4\\uc1";

    for (size_t p = 0; p < text.size(); ++p) {
        const Paragraph& paragraph = text[p];
        out += ParagraphProperties(paragraph.style);
        for (const TextRun& run : paragraph.runs) {
            const CharStyle& style = run.style;
            out += "{\\f" + QByteArray::number(IndexOf(fonts, style.font));
            // \fs counts half points: 10.5 pt is written as \fs21.
            out += "\\fs" + QByteArray::number(static_cast<int>(std::lround(style.points * 2)));
            out += "\\cf" + QByteArray::number(IndexOf(colours, style.colour) + 1);
            if (style.background)
                out += "\\highlight" + QByteArray::number(IndexOf(colours, *style.background) + 1);
            if (style.bold) out += "\\b";
            if (style.italic) out += "\\i";
            if (style.underline) out += "\\ul";
            // The space ends the last control word, so a run that starts with a letter or digit is
            // not read as part of it.
            out += ' ';
            escaper.Append(out, run.text);
            // Closing the group drops the run's character formatting before the next run starts.
            out += '}';
        }
        // \par goes only between paragraphs; the last paragraph ends at the document's closing
        // brace.
        if (p + 1 < text.size()) out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

}  // namespace render
