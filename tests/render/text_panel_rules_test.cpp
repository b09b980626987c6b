// The rules of the text, date/time and countdown panels, without widgets.
#include "render/text_panel_rules.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include "platform/gbk.h"
#include "render/rtf_reader.h"

namespace {

using render::InputColour;
using render::NumberCheck;
using render::NumberField;

// TextSourceFor turns the stored source byte into control states. With 1, the path and open
// controls are enabled and the memo is greyed. With 0, it is the other way round, and in both
// cases only the enabled input gets the Window colour.
TEST(TextSource, ExternalFileEnablesPathAndOpenAndGreysTheMemo) {
    const render::TextSourceControls file = render::TextSourceFor(1);
    EXPECT_TRUE(file.fileEnabled);
    EXPECT_EQ(file.fileColour, InputColour::Window);
    EXPECT_FALSE(file.memoEnabled);
    EXPECT_EQ(file.memoColour, InputColour::ButtonFace);
    const render::TextSourceControls typed = render::TextSourceFor(0);
    EXPECT_FALSE(typed.fileEnabled);
    EXPECT_EQ(typed.fileColour, InputColour::ButtonFace);
    EXPECT_TRUE(typed.memoEnabled);
    EXPECT_EQ(typed.memoColour, InputColour::Window);
    // Any other byte a project file holds counts as an imported file.
    EXPECT_EQ(render::TextSourceFor(7), file);
}

// TextStreamOf turns LF, CR and CRLF alike into CRLF. It adds no break at the end, but it keeps
// one that is already there, so "one\r\ntwo\rthree\n" ends in a single CRLF.
TEST(TextStream, LinesJoinedByCrLfWithNothingAfterTheLast) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"one", "one"},
        {"one\ntwo", "one\r\ntwo"},
        {"one\r\ntwo\rthree\n", "one\r\ntwo\r\nthree\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"汉字\n第二行", "汉字\r\n第二行"},
    };
    for (const auto& [memo, stream] : cases) {
        EXPECT_EQ(render::TextStreamOf(memo), stream) << memo;
        // Going through MemoTextOf and back must give the same stream. That needs MemoTextOf to
        // turn each CRLF back into one '\n', as the line below checks.
        EXPECT_EQ(render::TextStreamOf(render::MemoTextOf(stream)), stream) << memo;
    }
    EXPECT_EQ(render::MemoTextOf("a\r\nb\r\n"), "a\nb\n");
}

// ImportedText turns bytes into text with CRLF breaks. It stops at the first NUL, drops a UTF-8
// mark, and reads bytes that are not valid UTF-8 as GBK. The explicit length 17 keeps the NUL and
// the bytes after it inside the array.
TEST(ImportedText, LineBreaksNulAndEncodings) {
    const std::string gbk = platform::ToGbk("中文\n第二行");
    const std::pair<QByteArray, std::string> cases[] = {
        {QByteArray("first\nsecond\nthird"), "first\r\nsecond\r\nthird"},  // LF only
        {QByteArray("a\rb\r\nc\n\nd"), "a\r\nb\r\nc\r\n\r\nd"},            // every break
        {QByteArray("kept\0dropped\nmore", 17), "kept"},                   // up to NUL
        {QByteArray("\xEF\xBB\xBF"
                    "utf\xE4\xB8\xAD"),
         "utf中"},                                           // BOM dropped
        {QByteArray::fromStdString(gbk), "中文\r\n第二行"},  // not UTF-8: GBK
        {QByteArray(), ""},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(render::ImportedText(bytes), text) << text;
}

// Texts a Windows editor saves as "Unicode" and the like: the byte-order mark
// names the encoding, for a file imported into a memo and for a .txt item.
TEST(ImportedText, AByteOrderMarkNamesTheEncoding) {
    const QString text = QString::fromUtf8("测试ABC\n第二行");
    const std::pair<QByteArray, QStringConverter::Encoding> marks[] = {
        {QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
        {QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
        {QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
        {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
        {QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    };
    // QStringEncoder writes no byte-order mark by default, so the mark is put in front of the body
    // by hand. The UTF-32LE mark begins with the UTF-16LE one. If the two-byte mark were taken,
    // the two zero bytes would read as a NUL and the result would be empty.
    for (const auto& [mark, encoding] : marks) {
        QStringEncoder encoder(encoding);
        const QByteArray body = encoder.encode(text);
        SCOPED_TRACE(mark.toHex().toStdString());
        EXPECT_EQ(render::ImportedText(mark + body), "测试ABC\r\n第二行");
        // A NUL ends the text at its character, not at the first zero byte.
        const QByteArray cut = encoder.encode(QStringLiteral("AB")) +
                               encoder.encode(QString(QChar(0))) +
                               encoder.encode(QStringLiteral("C"));
        EXPECT_EQ(render::ImportedText(mark + cut), "AB");
        const render::RichText read = render::ReadPlainText(mark + body);
        // ReadPlainText must give the same rich text as decoding the text first would, for every
        // mark.
        EXPECT_EQ(read, render::RichTextOfPlainText(text));
    }
}

// CheckNumberText has three outcomes. Store takes the value. Wait holds unfinished input such as
// "" or "-" in the Offset and MarkSize fields. Refuse carries a message. FontSize and MarkSize
// refuse zero and negatives, while Spacing and Offset store them. An empty FontSize is refused,
// but an empty MarkSize waits.
TEST(NumberText, CheckedAsTyped) {
    const NumberCheck store{NumberCheck::Kind::Store, {}};
    const NumberCheck wait{NumberCheck::Kind::Wait, {}};
    const auto refuse = [](const std::string& message) {
        return NumberCheck{NumberCheck::Kind::Refuse, message};
    };
    const NumberCheck positive = refuse(render::kSizeMustBePositive);
    const std::tuple<std::string, NumberField, NumberCheck> cases[] = {
        {"12", NumberField::FontSize, store},
        {"1", NumberField::FontSize, store},
        {"0", NumberField::FontSize, positive},
        {"-3", NumberField::FontSize, positive},
        {"1a", NumberField::FontSize, refuse("“1a”不是有效的整数值")},
        {"", NumberField::FontSize, refuse("“”不是有效的整数值")},
        {"0", NumberField::Spacing, store},
        {"-2", NumberField::Spacing, store},
        {"x", NumberField::Spacing, refuse("“x”不是有效的整数值")},
        {"", NumberField::Offset, wait},
        {"-", NumberField::Offset, wait},
        {"-3", NumberField::Offset, store},
        {"9", NumberField::Offset, store},
        {"--", NumberField::Offset, refuse("“--”不是有效的整数值")},
        {"", NumberField::MarkSize, wait},
        {"12", NumberField::MarkSize, store},
        {"0", NumberField::MarkSize, positive},
        {"1.5", NumberField::MarkSize, refuse("“1.5”不是有效的整数值")},
    };
    for (const auto& [text, field, expected] : cases)
        EXPECT_EQ(render::CheckNumberText(text, field), expected)
            << "'" << text << "' field " << static_cast<int>(field);
}

// Only the effect names with a flash count force "九级". Bare "闪烁" and "左移" force no speed and give
// nullopt.
TEST(EffectSpeed, FlashingForcesNinthSpeed) {
    EXPECT_EQ(render::SpeedForcedBy("闪烁3次"), "九级");
    EXPECT_EQ(render::SpeedForcedBy("闪烁5次"), "九级");
    EXPECT_EQ(render::SpeedForcedBy("左移"), std::nullopt);
    EXPECT_EQ(render::SpeedForcedBy("闪烁"), std::nullopt);
}

// Only an exact match counts: a prefix, a trailing space, a date style and the empty string are
// all not analog.
TEST(ClockStyle, OnlyTheExactAnalogTextIsAnalog) {
    EXPECT_TRUE(render::IsAnalogStyle("模拟时钟"));
    for (const char* style : {"模拟", "模拟时钟 ", "2009-01-01", ""})
        EXPECT_FALSE(render::IsAnalogStyle(style)) << style;
}

// Colours are 0xRRGGBB. Red and green must each be strictly above 128: both give 黄, red alone
// gives 红, and anything else gives 绿. For 0x818000, red 129 passes and green 128 fails, so the
// result is 红.
TEST(FontColour, RedAndGreenAbove128) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0x800000, "绿"},  // maroon: red 128 does not count
        {0x808080, "绿"},  // grey
        {0xC0C0C0, "黄"},  // silver
        {0xFFFFFF, "黄"},  // white
        {0xFF0000, "红"},  // red
        {0xFF00FF, "红"},  // magenta
        {0x0000FF, "绿"},  // blue
        {0x000000, "绿"},  // black
        {0x00FF00, "绿"},  // green alone
        {0x818100, "黄"},  // 129 and 129
        {0x818000, "红"},  // green 128 does not count
    };
    for (const auto& [rgb, name] : cases) EXPECT_EQ(render::FontColourName(rgb), name) << rgb;
}

// Only 1 gives 0. Both 0 and 2 give 1, so any value other than 1 counts as off.
TEST(StyleFlag, FlipsBetweenZeroAndOne) {
    EXPECT_EQ(render::Flipped(0), 1);
    EXPECT_EQ(render::Flipped(1), 0);
    EXPECT_EQ(render::Flipped(2), 1);
}

}  // namespace
