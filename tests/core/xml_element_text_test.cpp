// An element's text is counted one way by the shape scan and the parser: the
// blanks that indent the elements inside it are no text, and a text split by
// comments or CDATA sections is counted whole. A document type declaration is
// refused by the scan, before the parser reads its internal subset.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/document_limits.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_dom.h"
#include "core/project_xml_reader.h"
#include "core/project_xml_writer.h"
#include "core/xml_tag_scan.h"
#include "core/xml_text.h"

namespace core::testing {
namespace {

// The scan's verdict and the parser's own, each "" when it reads the text.
struct Verdicts {
    std::string scan;
    std::string parser;
};

Verdicts Judged(const QByteArray& bytes) {
    const auto text = XmlText::Of(bytes);
    EXPECT_TRUE(text.ok());
    if (!text.ok()) return {};
    const auto parsed = ParseXmlText(text.value());
    return {XmlShapeRefusal(text.value()).value_or(""),
            parsed.ok() ? std::string() : parsed.failure().message};
}

std::string ReadRefusal(const QByteArray& bytes) {
    auto read = ReadProjectXml(bytes);
    if (const auto* error = std::get_if<ProjectReadError>(&read)) return error->message;
    return {};
}

// A project of `programs` programs of one picture-text window of `items`
// items each, written by the program and then indented as a hand would: each
// program and item on a line of its own.
QByteArray IndentedProject(int programs, int items) {
    ProjectDocument document;
    Scrn screen = NewScreen();
    screen.w = screen.h = 0;
    DocumentNode& screenNode = document.AddScreen(std::move(screen));
    for (int p = 0; p < programs; ++p) {
        DocumentNode& program = document.AddProgram(screenNode, NewProgram());
        auto window = NewWindow(WindowCommand::PictureText, *screenNode.Screen());
        window->w = window->h = 0;
        for (int i = 0; i < items; ++i)
            window->Items<Tuw>()->Append(std::make_unique<Tuw>(NewTuw("a.jpg")));
        document.AddWindow(program, std::move(window));
    }
    QByteArray xml = WriteProjectXml(document.Tree()).value();
    return xml.replace("<节目", "\n    <节目")
        .replace("<内容", "\n      <内容")
        .replace("<图文", "\n        <图文")
        .replace("</", "\n  </");
}

TEST(XmlElementText, IndentationBetweenElementsIsNoText) {
    const struct {
        const char* what;
        int programs, items;
    } cases[] = {{"600 indented items", 1, 600}, {"900 indented programs", 900, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = IndentedProject(c.programs, c.items);
        // Its blanks alone are more than any text may hold.
        ASSERT_GT(bytes.count(' '), kMaxXmlValueChars);
        auto read = ReadProjectXml(bytes);
        const auto* project = std::get_if<ProjectContent>(&read);
        ASSERT_NE(project, nullptr) << std::get<ProjectReadError>(read).message;
        ASSERT_EQ(project->size(), 1u);
        EXPECT_EQ(project->front().programs.size(), static_cast<size_t>(c.programs));
    }
}

// Each document holds an element `t` on line 2, its text as given.
QByteArray WithText(const QByteArray& inner) {
    return "<r><s>\n<t>" + inner + "</t></s></r>";
}

TEST(XmlElementText, TheScanAndTheParserCountATextAlike) {
    const QByteArray half(kMaxXmlValueChars / 2, 'a');
    const QByteArray blanks(kMaxXmlValueChars * 2, ' ');
    const std::string past = "第 2 行起的元素“t”的文字有 4097 个字符，超过能用的 4096 个";
    const struct {
        const char* what;
        QByteArray inner;
        std::string said;  // "" when read
    } cases[] = {
        {"a text at its length split by a comment", half + "<!-- -->" + half, ""},
        {"one more split by a comment", half + "<!-- -->b" + half, past},
        {"one more split by CDATA", half + "<![CDATA[b]]>" + half, past},
        {"one more split by an instruction and a reference", half + "<?pi x?>&amp;" + half, past},
        {"blanks between children", blanks + "<c/>" + blanks + "<c>x</c>" + blanks, ""},
        {"blanks spelt by references",
         "<c/>" + QByteArray("&#32;&#x9;&#10;").repeated(2000) + "<c/>", ""},
        {"CR LF between children", QByteArray("\r\n").repeated(5000) + "<c/>", ""},
        {"blanks beside a letter are text", "<c/>" + blanks + "b<c/>",
         "第 2 行起的元素“t”的文字有 8193 个字符，超过能用的 4096 个"},
        {"blanks split by a comment beside a letter", blanks + "<!-- -->b",
         "第 2 行起的元素“t”的文字有 8193 个字符，超过能用的 4096 个"},
        {"texts between children joined", half + "<c/>" + half + "b", past},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdicts judged = Judged(WithText(c.inner));
        EXPECT_EQ(judged.scan, c.said);
        EXPECT_EQ(judged.parser, c.said);
    }
}

// Random texts near the limit, cut by every kind of markup: the scan and the
// parser give one verdict on each.
TEST(XmlElementText, TheScanAndTheParserAgreeOnRandomTexts) {
    const std::vector<QByteArray> marks = {"<!-- c -->", "<![CDATA[xy]]>", "<![CDATA[ \n ]]>",
                                           "<?pi x?>",   "<c/>",           "<c>zz</c>",
                                           "&amp;",      "&#32;",          "&#x9;",
                                           "\r\n",       "\n        ",     "\xF0\x9D\x84\x9E"};
    std::mt19937 random(20261215);
    int refused = 0;
    constexpr int kTrials = 300;
    for (int trial = 0; trial < kTrials; ++trial) {
        QByteArray inner;
        int64_t letters = kMaxXmlValueChars - 12 + static_cast<int64_t>(random() % 24);
        while (letters > 0) {
            const int64_t run = std::min<int64_t>(letters, 1 + random() % 1500);
            inner += random() % 3 == 0 ? QByteArray(run, ' ') : QByteArray(run, 'a');
            letters -= run;
            for (int k = static_cast<int>(random() % 3); k > 0; --k)
                inner += marks[random() % marks.size()];
        }
        const QByteArray bytes = WithText(inner);
        SCOPED_TRACE(bytes.toStdString());
        const Verdicts judged = Judged(bytes);
        ASSERT_EQ(judged.scan, judged.parser);
        refused += judged.scan.empty() ? 0 : 1;
    }
    // Both verdicts were met.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kTrials);
}

// The scan refuses a document type declaration itself, so the parser never
// reads its internal subset, whatever it holds.
TEST(XmlElementText, TheScanRefusesADocumentTypeDeclaration) {
    const QByteArray head = "<?xml version=\"1.0\"?>\n";
    QByteArray attlists;
    for (int i = 0; i < 2000; ++i)
        attlists += "<!ATTLIST r a" + QByteArray::number(i) + " CDATA \"x>\">\n";
    const struct {
        const char* what;
        QByteArray bytes;
        long long line;
    } cases[] = {
        {"an internal subset of declarations", head + "<!DOCTYPE r [\n" + attlists + "]>\n<r/>", 2},
        {"after a comment", head + "<!-- <!DOCTYPE -->\n\n<!DOCTYPE r>\n<r/>", 4},
        {"with no end", head + "<!DOCTYPE r [", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = XmlText::Of(c.bytes);
        ASSERT_TRUE(text.ok());
        const std::string said = DoctypeRefusal(c.line);
        EXPECT_EQ(XmlShapeRefusal(text.value()).value_or(""), said);
        EXPECT_EQ(ReadRefusal(c.bytes), said);
    }
}

// What the format does not use is read no longer than kMaxXmlRunChars: the
// parser reads a piece that ends inside it again from its start.
TEST(XmlElementText, CommentsInstructionsAndRunsAreBoundedByTheirLength) {
    const auto refusal = [](const QByteArray& bytes) {
        const auto text = XmlText::Of(bytes);
        return text.ok() ? XmlShapeRefusal(text.value()).value_or("") : text.failure().message;
    };
    const auto runs = [](int64_t n) {
        const QByteArray run(n, 'c');
        // Below the items, where no text is kept.
        const auto deep = [](const QByteArray& inner) {
            return "<i><j><k><l>" + inner + "</l></k></j></i>";
        };
        return std::vector<std::pair<const char*, QByteArray>>{
            {"注释", "<!--" + run + "-->"},
            {"处理指令", "<?" + run + "?>"},
            {"文字", deep("<![CDATA[" + run + "]]>")},
            {"文字", deep(run)},
            {"文字", "<i/>" + QByteArray(n, ' ') + "<i/>"},
        };
    };
    const auto at = runs(kMaxXmlRunChars);
    const auto past = runs(kMaxXmlRunChars + 1);
    for (size_t k = 0; k < at.size(); ++k) {
        SCOPED_TRACE(past[k].second.left(40).toStdString());
        EXPECT_EQ(refusal("<r><s>\n" + at[k].second + "</s></r>"), "");
        EXPECT_EQ(refusal("<r><s>\n" + past[k].second + "</s></r>"),
                  "第 2 行起的" + std::string(past[k].first) + "有 1048577 个字符，超过能用的 " +
                      std::to_string(kMaxXmlRunChars) + " 个");
    }
}

}  // namespace
}  // namespace core::testing
