// Elements of more attributes than any record has are refused before the XML
// parser spends the square of their number on them.
#include "core/xml_tag_scan.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "core/project_xml_writer.h"
#include "core/screen_records.h"
#include "platform/gbk.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

// ` a0="0" a1="1" ...`, n of them.
QByteArray Attributes(int n, const char* prefix = "a") {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out +=
            ' ' + QByteArray(prefix) + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    return out;
}

QByteArray Utf16Le(const QByteArray& utf8) {
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

TEST(CrowdedTags, TheFirstTagPastTheLimitIsFoundWithItsNameAndLine) {
    const int limit = kMaxXmlAttributes;
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<项目>\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* name;  // null when no tag is past the limit
        long long line;
    };
    const Case cases[] = {
        {"at the limit", head + "<显示屏" + Attributes(limit) + "/></项目>", nullptr, 0},
        {"one past", head + "<显示屏" + Attributes(limit + 1) + "/></项目>", "显示屏", 3},
        {"a later tag past it",
         head + "<显示屏 w=\"1\">\n<节目" + Attributes(limit + 1) + "></节目></显示屏></项目>",
         "节目", 4},
        {"'=' in quoted values",
         head + "<显示屏 v=\"" + QByteArray(limit + 1, '=') + "\" u='" + QByteArray(limit, '=') +
             "'/></项目>",
         nullptr, 0},
        {"'=' in a comment, CDATA, an instruction, text and an end tag",
         head + "<!--" + QByteArray(limit + 1, '=') + "--><![CDATA[" + QByteArray(limit + 1, '=') +
             "]]><?pi " + QByteArray(limit + 1, '=') + "?>" + QByteArray(limit + 1, '=') +
             "</项目" + QByteArray(limit + 1, '=') + ">",
         nullptr, 0},
        {"'>' in a value does not end the tag",
         head + "<显示屏 v=\"a>b\"" + Attributes(limit + 1) + "/>", "显示屏", 3},
        {"a tag never closed", head + "<显示屏" + Attributes(limit + 1), "显示屏", 3},
        // Lines counted as the parser counts them: a CR alone ends one too.
        {"lines ended by a CR alone, CR LF and LF",
         "<?xml version=\"1.0\"?>\r<项目>\r\n\r\n<显示屏" + Attributes(limit + 1) + "/>", "显示屏",
         4},
        {"GBK",
         platform::ToGbk("<?xml version=\"1.0\" encoding=\"GBK\"?><项目><显示屏").c_str() +
             Attributes(limit + 1) + "/>",
         "显示屏", 1},
        {"UTF-16 with its mark", Utf16Le(head + "<显示屏" + Attributes(limit + 1) + "/>"), "显示屏",
         3},
        {"UTF-16 at the limit", Utf16Le(head + "<显示屏" + Attributes(limit) + "/>"), nullptr, 0},
        // GBK bytes 81 5D are one character: their "]" ends no CDATA section,
        // and the quote after it opens no value that would swallow the
        // attributes' own quotes.
        {"GBK, a character ending in ']' inside CDATA",
         QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><a><![CDATA[\x81\x5D]><a x=\"]]>\n<") +
             platform::ToGbk("显示屏").c_str() + Attributes(limit + 1) + "/>\"</a>",
         "显示屏", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = FindCrowdedTag(c.bytes);
        if (c.name == nullptr) {
            EXPECT_FALSE(found.has_value()) << found->name;
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->line, c.line);
    }
}

// A project whose screen carries more attributes than the limit is refused,
// naming the file and the element; one at the limit opens.
TEST(CrowdedTags, AProjectOfACrowdedElementIsRefusedNamingIt) {
    TempAppDir app;
    ProjectDocument source;
    source.AddScreen(NewScreen());
    const QByteArray project = WriteProjectXml(source.Tree()).value();
    const qsizetype screenEnd = project.indexOf("/>", project.indexOf("<显示屏"));
    ASSERT_GT(screenEnd, 0);
    const qsizetype own = QByteArray(project.mid(project.indexOf("<显示屏")))
                              .left(screenEnd - project.indexOf("<显示屏"))
                              .count('=');
    for (const int extra : {static_cast<int>(kMaxXmlAttributes - own), 5000}) {
        SCOPED_TRACE(extra);
        const std::string file = app.Path("crowded.qm");
        WriteBytes(file, QByteArray(project).insert(screenEnd, Attributes(extra, "extra")));
        ProjectDocument tree;
        const auto opened = OpenProjectFile(tree, file, OpenMode::Replace);
        if (own + extra <= kMaxXmlAttributes) {
            EXPECT_TRUE(opened.ok()) << opened.failure().message;
            continue;
        }
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.failure().message.find(file), std::string::npos);
        EXPECT_NE(opened.failure().message.find("元素“显示屏”有超过 256 个属性"),
                  std::string::npos)
            << opened.failure().message;
        EXPECT_EQ(tree.ScreenCount(), 0u);
    }
}

}  // namespace
}  // namespace core::testing
