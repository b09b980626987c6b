// Every reader of a text a user gives (a file imported into a memo, a text
// window's file in a project, a .txt item of a picture-text window, an
// unattended override file) reads the same bytes as the same text.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <string>

#include "compile/unattended_override.h"
#include "core/project_xml_reader.h"
#include "platform/gbk.h"
#include "render/rtf_reader.h"
#include "render/text_panel_rules.h"

namespace {

QByteArray Encoded(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

struct Case {
    const char* what;
    QByteArray bytes;
    std::string text;  // lines ended by LF
};

std::vector<Case> Cases() {
    const QString text = QString::fromUtf8("测试ABC\n第二行");
    const QString twoMarks = QString(QChar(0xFEFF)) + QChar(0xFEFF) + QStringLiteral("A");
    return {
        {"utf-8", text.toUtf8(), "测试ABC\n第二行"},
        {"utf-8 mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "测试ABC\n第二行"},
        {"utf-16 le", QByteArray("\xFF\xFE") + Encoded(QStringConverter::Utf16LE, text),
         "测试ABC\n第二行"},
        {"utf-16 be", QByteArray("\xFE\xFF") + Encoded(QStringConverter::Utf16BE, text),
         "测试ABC\n第二行"},
        {"utf-32 le", QByteArray("\xFF\xFE\x00\x00", 4) + Encoded(QStringConverter::Utf32LE, text),
         "测试ABC\n第二行"},
        {"utf-32 be", QByteArray("\x00\x00\xFE\xFF", 4) + Encoded(QStringConverter::Utf32BE, text),
         "测试ABC\n第二行"},
        {"gbk", QByteArray::fromStdString(platform::ToGbk("中文\r\n第二行")), "中文\n第二行"},
        {"a CR alone ends a line", QByteArray("a\rb\r\nc\nd"), "a\nb\nc\nd"},
        // The mark, then U+FEFF: gone with the mark, or the next read (of the
        // text written out as UTF-8) would drop it.
        {"utf-16 be mark, two U+FEFF", QByteArray("\xFE\xFF\xFE\xFF\xFE\xFF"), ""},
        {"utf-16 le mark, U+FEFF, A", QByteArray("\xFF\xFE\xFF\xFE\x41\x00", 6), "A"},
        {"utf-8 mark, two U+FEFF, A", QByteArray("\xEF\xBB\xBF") + twoMarks.toUtf8(), "A"},
        // Elsewhere it is a character like any other.
        {"U+FEFF inside",
         QByteArray("A\xEF\xBB\xBF"
                    "B"),
         "A\xEF\xBB\xBF"
         "B"},
    };
}

TEST(OutsideText, EveryReaderReadsTheSameBytesAsTheSameText) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render::MemoTextOf(render::ImportedText(c.bytes)), c.text);
        const std::string windowText = core::DecodeItemText(c.bytes);
        EXPECT_EQ(windowText, render::TextStreamOf(c.text));  // CR LF, as the memos keep it
        EXPECT_EQ(render::ReadPlainText(c.bytes),
                  render::RichTextOfPlainText(QString::fromStdString(c.text)));
        EXPECT_EQ(render::MemoTextOf(compile::OverrideTextOf(c.bytes)), c.text);
    }
}

// What one read gives, written out as UTF-8 and read again, stays as it is.
TEST(OutsideText, ATextReadIsReadAgainUnchanged) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::string once = core::DecodeItemText(c.bytes);
        EXPECT_EQ(core::DecodeItemText(QByteArray::fromStdString(once)), once);
        const std::string imported = render::ImportedText(c.bytes);
        EXPECT_EQ(render::ImportedText(QByteArray::fromStdString(imported)), imported);
    }
}

}  // namespace
