// Double-byte GBK characters through the RTF writer and reader: a second byte
// below 0x80 ("\", "{", "}", letters) must never be taken for RTF syntax.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "platform/gbk.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"
#include "rich_text_print.h"

namespace {

using render::RichText;

class RtfDoubleByteTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct GbkCharacter {
    QByteArray bytes;  // lead, trail
    QString text;
};

// Every character of GBK whose second byte is below 0x80, found by decoding
// each lead/trail pair through the program's own GBK codec.
std::vector<GbkCharacter> CharactersWithLowTrailBytes() {
    std::vector<GbkCharacter> table;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0x7E; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const QString text = QString::fromStdString(platform::FromGbk(bytes));
            if (text.size() != 1 || text == U("?") || text == QChar(0xFFFD)) continue;
            if (platform::ToGbk(text.toStdString()) != bytes) continue;  // not GBK's own form
            table.push_back({QByteArray::fromStdString(bytes), text});
        }
    return table;
}

RichText OneRun(const QString& text) {
    RichText rich(1);
    render::CharStyle style;
    style.font = "宋体";
    render::AppendRun(rich[0], text, style);
    return rich;
}

QByteArray Hex(unsigned char byte) {
    return "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
}

// A document of code page 936 whose body is the given bytes.
QByteArray Gbk936(const QByteArray& body) {
    return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 " +
           body + "}";
}

QString BodyText(const RichText& text) {
    QString joined;
    for (const auto& paragraph : text)
        for (const auto& run : paragraph.runs) joined += run.text;
    return joined;
}

TEST_F(RtfDoubleByteTest, TraditionalSentenceReadsBackAsWritten) {
    const RichText text = OneRun(U("倉庫淺水憑證 {獅}\\"));
    const QByteArray written = render::WriteRtf(text);
    // 倉 is 82 7D and 淺 9C 5C: both bytes escaped.
    EXPECT_TRUE(written.contains("\\'82\\'7d")) << written.constData();
    EXPECT_TRUE(written.contains("\\'9c\\'5c")) << written.constData();
    EXPECT_EQ(render::ReadRtf(written), text);
}

TEST_F(RtfDoubleByteTest, EveryCharacterWithALowTrailByteSurvivesTwoRoundTrips) {
    const std::vector<GbkCharacter> table = CharactersWithLowTrailBytes();
    ASSERT_FALSE(table.empty());
    for (const GbkCharacter& c : table) {
        // Alone, and between the characters RTF gives a meaning to.
        for (const QString& text : {c.text, U("\\") + c.text + U("{x}") + c.text + U("\\")}) {
            const RichText original = OneRun(text);
            const RichText once = render::ReadRtf(render::WriteRtf(original));
            ASSERT_EQ(once, original) << c.bytes.toHex().constData();
            const RichText twice = render::ReadRtf(render::WriteRtf(once));
            ASSERT_EQ(twice, once) << c.bytes.toHex().constData();
        }
    }
}

// Files written with the second byte raw (older writers, RTF-J): the byte
// after a lead byte is the second byte, whatever it is, unless it starts one
// of the escapes \'hh, \\, \{ or \}.
TEST_F(RtfDoubleByteTest, RawAndEscapedTrailBytesReadAsTheCharacter) {
    const struct {
        const char* name;
        QByteArray body;
        QString text;
    } cases[] = {
        {"escaped pair", "\\'82\\'7d\\'9c\\'5c", U("倉淺")},
        {"raw close brace", "\\'82}a", U("倉a")},
        {"raw open brace", "\\'91{b", U("憑b")},
        {"raw backslash before text", "\\'9c\\x", U("淺x")},
        {"raw backslash before a control word", "\\'9c\\par", U("淺par")},
        {"backslash escaped", "\\'9c\\\\y", U("淺y")},
        {"brace escaped", "\\'82\\}z", U("倉z")},
        {"raw lead and raw trail", QByteArray("\x82}\x9c\\c"), U("倉淺c")},
        {"escaped lead, letter trail", "\\'d7C", U("證")},
        {"lead and trail across a line break", "\\'82\r\n}", U("倉")},
        {"plain braces after a whole character", "\\'82\\'7d{\\b d}", U("倉d")},
    };
    for (const auto& c : cases) {
        const RichText read = render::ReadRtf(Gbk936(c.body));
        EXPECT_EQ(BodyText(read), c.text) << c.name;
        EXPECT_EQ(render::ReadRtf(render::WriteRtf(read)), read) << c.name;
    }
}

TEST_F(RtfDoubleByteTest, EveryLowTrailCharacterWrittenRawReadsBack) {
    for (const GbkCharacter& c : CharactersWithLowTrailBytes()) {
        const QByteArray raw = Hex(static_cast<unsigned char>(c.bytes[0])) + c.bytes[1] + "!";
        const RichText read = render::ReadRtf(Gbk936(raw));
        ASSERT_EQ(BodyText(read), c.text + U("!")) << c.bytes.toHex().constData();
        ASSERT_EQ(render::ReadRtf(render::WriteRtf(read)), read) << c.bytes.toHex().constData();
    }
}

TEST_F(RtfDoubleByteTest, SingleByteCodePagesKeepBracesAsSyntax) {
    // Under code page 1252 a byte above 0x80 is a whole character.
    const RichText read = render::ReadRtf("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9{\\b x}}");
    EXPECT_EQ(BodyText(read), U("caféx"));
    EXPECT_TRUE(read[0].runs.back().style.bold);
}

}  // namespace
