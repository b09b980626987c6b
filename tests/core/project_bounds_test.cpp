// What one project may hold: the screens, programs, windows and items, and
// the length of every value, refused past their limits by both readers while
// they read (the message naming the count or length and the limit, and short
// whatever the file holds), and never written by the writers.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QStringEncoder>
#include <array>
#include <functional>
#include <random>
#include <string>

#include "core/document_limits.h"
#include "core/new_window.h"
#include "core/project_binary_reader.h"
#include "core/project_binary_values.h"
#include "core/project_binary_writer.h"
#include "core/project_counts.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "core/project_xml_reader.h"
#include "core/project_xml_writer.h"
#include "core/screen_records.h"
#include "core/xml_text.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

QByteArray Repeated(const QByteArray& part, int64_t n) {
    QByteArray out;
    out.reserve(part.size() * n);
    for (int64_t k = 0; k < n; ++k) out += part;
    return out;
}

QByteArray Document(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Halvorin数据文件>" + body +
           "</Halvorin数据文件>";
}

// The message ReadProjectXml gives, or "" when it reads the bytes.
std::string XmlRefusal(const QByteArray& bytes) {
    auto read = ReadProjectXml(bytes);
    if (const auto* error = std::get_if<ProjectReadError>(&read)) return error->message;
    return {};
}

// A screen of no size: it takes nothing of a project's pixels.
Scrn ScreenWithoutPicture() {
    Scrn screen = NewScreen();
    screen.w = screen.h = 0;
    return screen;
}

// A program on a new screen without a picture.
DocumentNode& AddEmptyProgram(ProjectDocument& document) {
    return document.AddProgram(document.AddScreen(ScreenWithoutPicture()), NewProgram());
}

// The start tags a writer gives a screen, a program, a picture-text window
// and its item, without their ">" (or "/>").
struct Tags {
    QByteArray screen, program, window, item;
};

QByteArray StartTag(const QByteArray& document, const QByteArray& name) {
    const qsizetype start = document.indexOf("<" + name + " ");
    QByteArray tag = document.mid(start, document.indexOf('>', start) - start);
    if (tag.endsWith('/')) tag.chop(1);
    return tag;
}

Tags WrittenTags() {
    ProjectDocument document;
    DocumentNode& program = AddEmptyProgram(document);
    auto window = NewWindow(WindowCommand::PictureText, *program.Parent()->Screen());
    window->w = window->h = 0;
    window->Items<Tuw>()->Append(std::make_unique<Tuw>(NewTuw("a.jpg")));
    document.AddWindow(program, std::move(window));
    const QByteArray written = WriteProjectXml(document.Tree()).value();
    return {StartTag(written, "显示屏"), StartTag(written, "节目"), StartTag(written, "内容"),
            StartTag(written, "图文")};
}

struct CountCase {
    const char* what;
    std::function<QByteArray(int64_t)> project;  // a project of n of them
    int64_t most;
    std::string part;
};

std::vector<CountCase> CountCases() {
    static const Tags t = WrittenTags();
    const auto in = [](const QByteArray& tag, const QByteArray& inside, const char* name) {
        return tag + ">" + inside + "</" + name + ">";
    };
    return {
        {"screens", [](int64_t n) { return Document(Repeated(t.screen + "/>", n)); },
         kMaxProjectScreens, "显示屏"},
        {"programs",
         [in](int64_t n) {
             return Document(in(t.screen, Repeated(t.program + "/>", n), "显示屏"));
         },
         kMaxProjectPrograms, "节目"},
        {"windows",
         [in](int64_t n) {
             return Document(
                 in(t.screen, in(t.program, Repeated(t.window + "/>", n), "节目"), "显示屏"));
         },
         kMaxProjectWindows, "窗口"},
        {"items",
         [in](int64_t n) {
             return Document(in(
                 t.screen, in(t.program, in(t.window, Repeated(t.item + "/>", n), "内容"), "节目"),
                 "显示屏"));
         },
         kMaxProjectItems, "条目"},
    };
}

TEST(ProjectCounts, AnXmlProjectPastACountIsRefusedNamingTheCountAndTheLimit) {
    for (const CountCase& c : CountCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlRefusal(c.project(c.most)), "");
        EXPECT_EQ(XmlRefusal(c.project(c.most * 3)), "项目有 " + std::to_string(c.most * 3) +
                                                         " 个" + c.part + "，超过能用的 " +
                                                         std::to_string(c.most) + " 个");
    }
}

// A document type definition is refused before anything it declares is used:
// its entities would stand for windows, items and values the bytes do not
// show, so a file of kilobytes would read as more than any limit allows.
TEST(ProjectCounts, AnXmlProjectWithADocumentTypeDefinitionIsRefused) {
    static const Tags t = WrittenTags();
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const auto withEntity = [&](const QByteArray& entity, const QByteArray& body) {
        return head + "<!DOCTYPE Halvorin数据文件 [\n<!ENTITY e \"" + entity +
               "\">\n]>\n<Halvorin数据文件>" + body + "</Halvorin数据文件>";
    };
    const auto used = [](int64_t n) { return Repeated("&e;", n); };
    const struct {
        const char* what;
        QByteArray bytes;
        long long line;
    } cases[] = {
        {"20000 windows",
         withEntity(Repeated("<内容/>", 25),
                    t.screen + ">" + t.program + ">" + used(800) + "</节目></显示屏>"),
         2},
        {"72000 items",
         withEntity(Repeated("<图文/>", 60), t.screen + ">" + t.program + ">" + t.window + ">" +
                                                 used(1200) + "</内容></节目></显示屏>"),
         2},
        {"a name of 5200000 characters",
         withEntity(Repeated("a", 4000), t.screen + " Name=\"" + used(1300) + "\"/>"), 2},
        {"a declaration of nothing",
         head + "<!-- a comment\n-->\n<!DOCTYPE Halvorin数据文件>\n<Halvorin数据文件/>", 4},
        {"a declaration over lines",
         head + "\n<!DOCTYPE Halvorin数据文件 [\n<!ATTLIST 显示屏 Name CDATA \"a\">\n]>\n"
                "<Halvorin数据文件/>",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlRefusal(c.bytes), "第 " + std::to_string(c.line) +
                                           " 行有文档类型定义（DOCTYPE），项目文件中不能有");
    }
}

// A document in an encoding whose bytes hide the markup (UTF-7 writes "<" as
// "+ADw-") is counted as the parser reads it: its parts and values meet the
// same limits, in the same words, as those of a plain UTF-8 file.
QByteArray Utf7Document(const QByteArray& body) {
    QByteArray hidden = body;
    hidden.replace("+", "+-").replace("<", "+ADw-").replace(">", "+AD4-").replace("\"", "+ACI-");
    return "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n" + hidden;
}

// UTF-32 puts three zero bytes beside every ASCII character; big-endian,
// with its byte-order mark.
QByteArray Utf32Document(const QByteArray& body) {
    QStringEncoder encoder(QStringEncoder::Utf32BE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(
        QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-32\"?>\n" + body));
}

TEST(ProjectCounts, PartsAndValuesAreCountedAsTheParserReadsThem) {
    const QByteArray longValue = Repeated("a", kMaxXmlValueChars + 1);
    const std::string most = std::to_string(kMaxXmlValueChars);
    const auto attributes = [](int n) {
        QByteArray out;
        for (int k = 0; k < n; ++k) out += " a" + QByteArray::number(k) + "=\"\"";
        return out;
    };
    const struct {
        const char* what;
        QByteArray body;
        std::string said;  // "" when no limit is met
    } cases[] = {
        {"windows at the limit",
         "<r><s><p>" + Repeated("<w/>", kMaxProjectWindows) + "</p></s></r>", ""},
        {"windows past it", "<r><s><p>" + Repeated("<w/>", kMaxProjectWindows + 1) + "</p></s></r>",
         "项目有 16385 个窗口，超过能用的 16384 个"},
        {"items past it",
         "<r><s><p><w>" + Repeated("<i/>", kMaxProjectItems * 2) + "</w></p></s></r>",
         "项目有 131072 个条目，超过能用的 65536 个"},
        {"a value at its length",
         "<r><s>\n<p><w Name=\"" + longValue.sliced(1) + "\"/></p></s></r>", ""},
        {"a long attribute value", "<r><s>\n<p><w Name=\"" + longValue + "\"/></p></s></r>",
         "第 3 行的元素“w”的属性值有 4097 个字符，超过能用的 " + most + " 个"},
        {"a long text",
         "<r><s>\n<p><w><t>" + longValue.first(2000) + "<!-- -->" + longValue.sliced(2000) +
             "</t></w></p></s></r>",
         "第 3 行起的元素“t”的文字有 4097 个字符，超过能用的 " + most + " 个"},
        {"a tag of the most attributes",
         "<r><s>\n<p" + attributes(kMaxXmlAttributes) + "/></s></r>", ""},
        {"a tag of one more", "<r><s>\n<p" + attributes(kMaxXmlAttributes + 1) + "/></s></r>",
         "第 3 行的元素“p”有超过 256 个属性"},
    };
    using Spelling = QByteArray (*)(const QByteArray&);
    for (const auto& [encoding, spelling] :
         {std::pair<const char*, Spelling>{"UTF-7", Utf7Document}, {"UTF-32", Utf32Document}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(encoding) + ": " + c.what);
            const std::string said = XmlRefusal(spelling(c.body));
            if (c.said.empty())
                EXPECT_EQ(said.find("超过能用的"), std::string::npos) << said;
            else
                EXPECT_EQ(said, c.said);
        }
    }
}

// The reader decides the encoding once, from the name its declaration gives.
// A name the parser would read otherwise than as it stands (a reference in
// it, which the parser replaces first), or one the reader knows no encoding
// of, is refused by the name as written, before any of the text is read.
TEST(XmlEncodingNames, AnEncodingNotNamedPlainlyOrNotKnownIsRefusedByItsName) {
    const auto declaring = [](const QByteArray& name, const QByteArray& body) {
        return "<?xml version=\"1.0\" encoding=\"" + name + "\"?>\n" + body;
    };
    const QByteArray crowded = "<r>\n<s" + Repeated(" b=\"\"", kMaxXmlAttributes + 1) + "/></r>";
    const QByteArray hidden = Utf7Document(crowded).sliced(Utf7Document("").size());
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* name;  // as the message quotes it
    } cases[] = {
        {"a reference over UTF-7 that hides a crowded tag", declaring("UTF&#45;7", hidden),
         "UTF&#45;7"},
        {"a reference over EBCDIC", declaring("IBM&#48;37", "\x4c\x99\x61\x6e"), "IBM&#48;37"},
        {"a hexadecimal reference", declaring("UTF&#x2D;8", crowded), "UTF&#x2D;8"},
        {"a name no decoder knows", declaring("NO-SUCH-CODE", crowded), "NO-SUCH-CODE"},
        {"an empty name", declaring("", crowded), ""},
        {"a blank in the name", declaring("UTF 8", crowded), "UTF 8"},
        {"a second name", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF&#45;7\"?><r/>",
         "UTF&#45;7"},
        {"UTF-16 with its mark", utf16.encode(QString::fromUtf8(declaring("UTF&#45;16", crowded))),
         "UTF&#45;16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlRefusal(c.bytes), std::string("文件声明的编码“") + c.name + "”无法识别");
    }
}

// The parser reads the text the reader decoded: a mark outweighs the name a
// declaration gives, and a body in the encoding the declaration names is read
// in it, the declaration itself in ASCII.
TEST(XmlEncodingNames, TheParserReadsTheTextTheReaderDecoded) {
    static const Tags t = WrittenTags();
    const QString named = QString::fromUtf8(t.screen).replace(
        QRegularExpression(QStringLiteral("Name=\"[^\"]*\"")), QStringLiteral("Name=\"名屏\""));
    const auto project = [&](const char* declared) {
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"%1\"?>\n<Halvorin数据文件>%2/>"
                   "</Halvorin数据文件>")
            .arg(QLatin1String(declared), named);
    };
    QStringEncoder utf16(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a UTF-8 mark, GBK named", "\xEF\xBB\xBF" + project("GBK").toUtf8()},
        {"a UTF-16 mark, UTF-8 named", utf16.encode(project("UTF-8"))},
        {"GB18030 named", QStringEncoder("GB18030").encode(project("GB18030"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = ReadProjectXml(c.bytes);
        const auto* project = std::get_if<ProjectContent>(&read);
        ASSERT_NE(project, nullptr) << std::get<ProjectReadError>(read).message;
        ASSERT_EQ(project->size(), 1u);
        EXPECT_EQ(project->front().screen->Name, "名屏");
    }
    // A long text is given to the parser in pieces: a line end CR LF and a
    // pair of surrogates at a piece's end read as they do anywhere else.
    {
        const auto screen = [&](const QString& name) {
            return QString::fromUtf8(t.screen).replace(
                QRegularExpression(QStringLiteral("Name=\"[^\"]*\"")),
                QStringLiteral("Name=\"%1\"").arg(name));
        };
        // Comment filler that puts the next unit at `at`.
        const auto fillTo = [](const QString& text, qsizetype at) {
            return text + QStringLiteral("<!--") + QString(at - text.size() - 7, QChar(u'x')) +
                   QStringLiteral("-->");
        };
        const qsizetype piece = XmlText::kPieceUnits;
        // A high surrogate ends the first piece, which takes its pair too; a
        // CR ends the second.
        const QString first = screen(QString::fromUtf8("c𝄞"));
        const qsizetype high = first.indexOf(u'c') + 1;
        QString text = fillTo(QStringLiteral("<Halvorin数据文件>"), piece - 1 - high) + first +
                       QStringLiteral("/>");
        ASSERT_TRUE(text[piece - 1].isHighSurrogate());
        const QString second = screen(QStringLiteral("a\r\nb"));
        const qsizetype cr = second.indexOf(u'\r');
        text = fillTo(text, 2 * piece - cr) + second + QStringLiteral("/></Halvorin数据文件>");
        ASSERT_EQ(text[2 * piece], u'\r');
        auto read = ReadProjectXml(text.toUtf8());
        const auto* project = std::get_if<ProjectContent>(&read);
        ASSERT_NE(project, nullptr) << std::get<ProjectReadError>(read).message;
        ASSERT_EQ(project->size(), 2u);
        EXPECT_EQ(project->at(0).screen->Name, "c𝄞");
        EXPECT_EQ(project->at(1).screen->Name, "a b");
    }
    // EBCDIC: the letters of a crowded tag are seen where the parser sees them.
    QStringEncoder ebcdic("IBM037");
    ASSERT_TRUE(ebcdic.isValid());
    const QByteArray crowded =
        "<?xml version=\"1.0\" encoding=\"IBM037\"?>" +
        QByteArray(ebcdic.encode(QStringLiteral("<r><s%1/></r>")
                                     .arg(QString(" b=\"\"").repeated(kMaxXmlAttributes + 1))));
    EXPECT_EQ(XmlRefusal(crowded), "第 1 行的元素“s”有超过 256 个属性");
}

// The format nests five levels (the root, screens, programs, windows, items);
// what lies below an item is read only to be dropped. The one tally of the
// elements counts the levels and the elements below the items as it counts
// the parts, past their limits too, and the parser processes no namespaces.
TEST(XmlNesting, LevelsAndElementsBelowTheItemsAreRefusedPastTheirLimits) {
    static const Tags t = WrittenTags();
    const auto underItem = [](const QByteArray& inside) {
        return Document(t.screen + ">" + t.program + ">" + t.window + ">" + t.item + ">" + inside +
                        "</图文></内容></节目></显示屏>");
    };
    const auto nested = [](int64_t levels, const QByteArray& open, const QByteArray& close) {
        return Repeated(open, levels) + Repeated(close, levels);
    };
    const int64_t below = kMaxXmlDepth - kXmlItemDepth;
    const QByteArray declaring = "<p:a xmlns:p=\"urn:p\" xmlns:n=\"urn:n\" n:x=\"1\">";
    const std::string depth = "，超过能用的 " + std::to_string(kMaxXmlDepth) + " 层";
    const struct {
        const char* what;
        QByteArray bytes;
        std::string said;  // "" when it reads
    } cases[] = {
        {"levels at the limit", underItem(nested(below, "<a>", "</a>")), ""},
        {"one level more", underItem(nested(below + 1, "<a>", "</a>")),
         "项目的元素嵌套有 " + std::to_string(kMaxXmlDepth + 1) + " 层" + depth},
        {"one level more in an empty element",
         underItem(nested(below, "<a>", "</a>").insert(3 * below, "<b/>")),
         "项目的元素嵌套有 " + std::to_string(kMaxXmlDepth + 1) + " 层" + depth},
        {"100000 levels", underItem(nested(100000, "<a>", "</a>")),
         "项目的元素嵌套有 100005 层" + depth},
        {"a namespace declared on every level, at the limit",
         underItem(nested(below, declaring, "</p:a>")), ""},
        {"a namespace declared on every level, past it",
         underItem(nested(100000, declaring, "</p:a>")), "项目的元素嵌套有 100005 层" + depth},
        {"a prefix no one declared", underItem("<q:a q:b=\"1\"/>"), ""},
        {"elements below the items at the limit",
         underItem(Repeated("<a/>", kMaxXmlElementsBelowItems)), ""},
        {"one more", underItem(Repeated("<a/>", kMaxXmlElementsBelowItems + 1)),
         "项目在条目之下有 " + std::to_string(kMaxXmlElementsBelowItems + 1) +
             " 个元素，超过能用的 " + std::to_string(kMaxXmlElementsBelowItems) + " 个"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlRefusal(c.bytes), c.said);
    }
    // The same counts where the bytes hide the markup.
    EXPECT_EQ(XmlRefusal(Utf7Document("<r><s><p><w><i>" + nested(below + 1, "<a>", "</a>") +
                                      "</i></w></p></s></r>")),
              "项目的元素嵌套有 " + std::to_string(kMaxXmlDepth + 1) + " 层" + depth);
}

// A binary project of one screen and one program (both without a picture),
// then what `write` adds, parsed.
Result<binary::ParsedProject> ParsedBinary(
    const std::function<void(binary::ValueWriter&, binary::WriteNotes&)>& write) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    binary::ValueWriter out(buffer, UINT64_MAX);
    binary::WriteNotes notes;
    WriteBinaryScreen(out, ScreenWithoutPicture(), notes);
    WriteBinaryProgram(out, NewProgram(), notes);
    write(out, notes);
    out.Marker(binary::kEndMarker);
    const QByteArray& bytes = buffer.data();
    return binary::ParseBinaryProject(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// A binary project is refused at the first one too many, having read no more.
TEST(ProjectCounts, ABinaryProjectPastACountIsRefusedAtTheFirstOneTooMany) {
    TempAppDir app;
    const struct {
        const char* what;
        int64_t most;
        std::string part;
        std::function<void(binary::ValueWriter&, binary::WriteNotes&, int64_t)> write;
    } cases[] = {
        {"windows", kMaxProjectWindows, "窗口",
         [](binary::ValueWriter& out, binary::WriteNotes& notes, int64_t n) {
             auto window = NewWindow(WindowCommand::Countdown, NewScreen());
             window->w = window->h = 0;
             for (int64_t k = 0; k < n; ++k) WriteBinaryWindow(out, *window, notes);
         }},
        {"programs", kMaxProjectPrograms, "节目",
         [](binary::ValueWriter& out, binary::WriteNotes& notes, int64_t n) {
             for (int64_t k = 0; k < n; ++k) WriteBinaryProgram(out, NewProgram(), notes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int64_t n : {c.most, c.most + 1}) {
            const auto parsed = ParsedBinary(
                [&](auto& out, auto& notes) { c.write(out, notes, c.part == "节目" ? n - 1 : n); });
            if (n == c.most) {
                EXPECT_TRUE(parsed.ok()) << parsed.failure().message;
                continue;
            }
            ASSERT_FALSE(parsed.ok());
            EXPECT_EQ(parsed.failure().message, std::string(kWrongFileStructure) + "项目的" +
                                                    c.part + "超过能用的 " +
                                                    std::to_string(c.most) + " 个");
        }
    }
}

// A window's text held in a binary project is no larger than the text file
// an XML project's window may name: a larger one is refused, its size said.
TEST(ProjectValues, ABinaryProjectsTextPastTheTextFileLimitIsRefused) {
    TempAppDir app;
    for (const int64_t size : {int64_t{16}, kMaxTextFileBytes + 1}) {
        auto window = NewWindow(WindowCommand::StaticText, NewScreen());
        window->w = window->h = 0;
        window->Content<JZWenb>()->stream.assign(static_cast<size_t>(size), 'a');
        const auto parsed =
            ParsedBinary([&](auto& out, auto& notes) { WriteBinaryWindow(out, *window, notes); });
        if (size <= kMaxTextFileBytes) {
            EXPECT_TRUE(parsed.ok()) << parsed.failure().message;
            continue;
        }
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.failure().message, std::string(kWrongFileStructure) + "静止文本的文字有 " +
                                                std::to_string(size) + " 字节，超过能用的 " +
                                                std::to_string(kMaxTextFileBytes) + " 字节");
    }
}

// A static text is counted as the window keeps it and a save writes it (UTF-8,
// every line break CR LF): a file of LF lines or of GBK whose kept form is
// past the limit is refused when the project is opened, naming the file and
// the size; one whose kept form fits opens and saves again.
TEST(ProjectValues, AStaticTextIsCountedInTheFormASaveWrites) {
    TempAppDir app;
    // 63 letters and LF: each line gains a CR when it is kept.
    const QByteArray line = QByteArray(63, 'a') + '\n';
    const int64_t fitting = kMaxTextFileBytes / 65;
    struct Case {
        const char* what;
        QByteArray file;
        int64_t kept;  // the bytes of the kept form
        bool opens;
    };
    const Case cases[] = {
        {"LF lines whose CR LF form passes the limit", Repeated(line, kMaxTextFileBytes / 64),
         kMaxTextFileBytes / 64 * 65, false},
        {"LF lines whose CR LF form fits", Repeated(line, fitting), fitting * 65, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument source;
        DocumentNode& program = source.AddProgram(source.AddScreen(NewScreen()), NewProgram());
        auto window = NewWindow(WindowCommand::StaticText, *program.Parent()->Screen());
        window->w = window->h = 0;
        window->Content<JZWenb>()->stream = "short";
        source.AddWindow(program, std::move(window));
        std::string name = app.Path("static.qm");
        ASSERT_EQ(SaveXmlAs(source, name, {}).outcome, SaveOutcome::Saved);
        const std::string textFile =
            source.Screen(0).Child(0).Child(0).Window()->Content<JZWenb>()->FileName;
        WriteBytes(textFile, c.file);

        ProjectDocument read;
        const auto opened = OpenProjectFile(read, name, OpenMode::Replace);
        if (!c.opens) {
            ASSERT_FALSE(opened.ok());
            EXPECT_NE(opened.failure().message.find("无法打开文件“" + textFile + "”：文字有 " +
                                                    std::to_string(c.kept) + " 字节，超过能用的 " +
                                                    std::to_string(kMaxTextFileBytes) + " 字节"),
                      std::string::npos)
                << opened.failure().message;
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.failure().message;
        const JZWenb& text = *read.Screen(0).Child(0).Child(0).Window()->Content<JZWenb>();
        EXPECT_EQ(static_cast<int64_t>(text.stream.size()), c.kept);
        const auto saved = WriteProjectXmlFile(read.Tree(), app.Path("again.qm"));
        EXPECT_TRUE(saved.ok()) << saved.failure().message;
    }
}

// A static text held in a binary project is counted as the window keeps it,
// in UTF-8: GBK characters within the limit whose UTF-8 passes it are refused.
TEST(ProjectValues, ABinaryProjectsTextIsCountedInUtf8) {
    TempAppDir app;
    auto window = NewWindow(WindowCommand::StaticText, NewScreen());
    window->w = window->h = 0;
    // "文" is 2 bytes of GBK and 3 of UTF-8.
    const int64_t characters = kMaxTextFileBytes / 2;
    std::string text;
    text.reserve(static_cast<size_t>(characters) * 3);
    for (int64_t k = 0; k < characters; ++k) text += "文";
    window->Content<JZWenb>()->stream = std::move(text);
    const auto parsed =
        ParsedBinary([&](auto& out, auto& notes) { WriteBinaryWindow(out, *window, notes); });
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.failure().message, std::string(kWrongFileStructure) + "静止文本的文字有 " +
                                            std::to_string(characters * 3) + " 字节，超过能用的 " +
                                            std::to_string(kMaxTextFileBytes) + " 字节");
}

// A static or single-line text held in a binary project is kept as the XML
// reader keeps a text file's, every line break CR LF, and counted in that
// form: line breaks that pass the limit once they are CR LF are refused by
// name when the project is read, rather than saved as a project that does
// not open.
TEST(ProjectValues, ABinaryProjectsTextIsCountedWithItsLineBreaksCrLf) {
    TempAppDir app;
    const struct {
        const char* what;
        WindowCommand command;
        const char* kind;
        std::string line;  // as the window is given it, in UTF-8
        int64_t keptLine;  // its bytes once kept
    } cases[] = {
        {"LF alone", WindowCommand::StaticText, "静止文本", "\n", 2},
        {"CR alone", WindowCommand::StaticText, "静止文本", "\r", 2},
        {"a character and LF", WindowCommand::SingleLineText, "单行文本", "啊\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t lines = kMaxTextFileBytes / c.keptLine + 1;
        auto window = NewWindow(c.command, NewScreen());
        window->w = window->h = 0;
        std::string text;
        text.reserve(static_cast<size_t>(lines) * c.line.size());
        for (int64_t k = 0; k < lines; ++k) text += c.line;
        std::visit(
            [&](auto& content) {
                if constexpr (requires { content->stream; }) content->stream = std::move(text);
            },
            window->content);
        const auto parsed =
            ParsedBinary([&](auto& out, auto& notes) { WriteBinaryWindow(out, *window, notes); });
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.failure().message, std::string(kWrongFileStructure) + c.kind +
                                                "的文字有 " + std::to_string(lines * c.keptLine) +
                                                " 字节，超过能用的 " +
                                                std::to_string(kMaxTextFileBytes) + " 字节");
    }
}

// Whatever a reader takes is saved in a form that reads again, the same:
// texts of every line break, read from a binary project, saved as XML and
// as a binary project in turn, keep the form they were first kept in.
TEST(ProjectValues, ATextThatOpensIsSavedInAFormThatOpensTheSame) {
    TempAppDir app;
    std::mt19937 random(97);
    const std::array<std::string, 6> pieces = {"a", "啊", "\n", "\r", "\r\n", "\r\r\n"};
    const auto text = [&] {
        std::string made;
        for (int n = std::uniform_int_distribution<int>(0, 40)(random); n > 0; --n)
            made += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
        return made;
    };
    const auto streamOf = [](const ProjectDocument& document) {
        return std::visit(
            [](const auto& content) -> std::string {
                if constexpr (requires { content->stream; }) return content->stream;
                return "no text";
            },
            document.Screen(0).Child(0).Child(0).Window()->content);
    };
    for (int round = 0; round < 60; ++round) {
        ProjectDocument source;
        DocumentNode& program = AddEmptyProgram(source);
        auto window =
            NewWindow(round % 2 == 0 ? WindowCommand::StaticText : WindowCommand::SingleLineText,
                      *program.Parent()->Screen());
        window->w = window->h = 0;
        const std::string given = text();
        std::visit(
            [&](auto& content) {
                if constexpr (requires { content->stream; }) content->stream = given;
            },
            window->content);
        source.AddWindow(program, std::move(window));
        SCOPED_TRACE(::testing::PrintToString(given));
        const std::string first = app.Path("first.qm");
        ASSERT_TRUE(SaveBinaryProject(first, source.Tree()).ok);
        ProjectDocument read;
        ASSERT_TRUE(OpenProjectFile(read, first, OpenMode::Replace).ok());
        const std::string kept = streamOf(read);
        EXPECT_EQ(kept, KeptText(given));
        // Each step saves what the last one read, in the other form.
        for (const bool xml : {true, false, true}) {
            const std::string next = app.Path(xml ? "next.xml.qm" : "next.qm");
            if (xml)
                ASSERT_TRUE(WriteProjectXmlFile(read.Tree(), next).ok());
            else
                ASSERT_TRUE(SaveBinaryProject(next, read.Tree()).ok);
            const auto opened = OpenProjectFile(read, next, OpenMode::Replace);
            ASSERT_TRUE(opened.ok()) << opened.failure().message;
            EXPECT_EQ(streamOf(read), kept);
        }
    }
}

// Nor a window's text larger than a text file the readers take.
TEST(ProjectValues, NeitherWriterWritesATextPastTheTextFileLimit) {
    TempAppDir app;
    ProjectDocument document;
    DocumentNode& program = AddEmptyProgram(document);
    auto window = NewWindow(WindowCommand::StaticText, *program.Parent()->Screen());
    window->w = window->h = 0;
    window->Name = "长文";
    window->Content<JZWenb>()->stream.assign(static_cast<size_t>(kMaxTextFileBytes + 1), 'a');
    document.AddWindow(program, std::move(window));
    const std::string said = "窗口“长文”的文字有 " + std::to_string(kMaxTextFileBytes + 1) +
                             " 字节，超过能用的 " + std::to_string(kMaxTextFileBytes) + " 字节";
    const auto xml = WriteProjectXmlFile(document.Tree(), app.Path("p.xml"));
    ASSERT_FALSE(xml.ok());
    EXPECT_NE(xml.failure().message.find(said), std::string::npos) << xml.failure().message;
    EXPECT_NE(SaveBinaryProject(app.Path("p.qm"), document.Tree()).message.find(said),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(app.Path("p.xml")));
    EXPECT_FALSE(std::filesystem::exists(app.Path("p.qm")));
}

// Neither writer writes a project its reader would refuse.
TEST(ProjectCounts, NeitherWriterWritesAProjectPastACount) {
    TempAppDir app;
    ProjectDocument document;
    DocumentNode& program = AddEmptyProgram(document);
    for (int64_t k = 0; k <= kMaxProjectWindows; ++k) {
        auto window = NewWindow(WindowCommand::Countdown, *program.Parent()->Screen());
        window->w = window->h = 0;
        document.AddWindow(program, std::move(window));
    }
    const std::string tooMany = "项目有 " + std::to_string(kMaxProjectWindows + 1) +
                                " 个窗口，超过能用的 " + std::to_string(kMaxProjectWindows) + " 个";
    const auto xml = WriteProjectXmlFile(document.Tree(), app.Path("p.xml"));
    ASSERT_FALSE(xml.ok());
    EXPECT_NE(xml.failure().message.find(tooMany), std::string::npos) << xml.failure().message;
    const auto binary = SaveBinaryProject(app.Path("p.qm"), document.Tree());
    EXPECT_NE(binary.message.find(tooMany), std::string::npos) << binary.message;
    EXPECT_FALSE(std::filesystem::exists(app.Path("p.xml")));
    EXPECT_FALSE(std::filesystem::exists(app.Path("p.qm")));
}

// A name, a value, an item's path or an element's text longer than the
// program uses is refused before the parser makes a string of it; the
// message is short whatever the length.
TEST(ProjectValues, AnXmlValuePastItsLengthIsRefusedQuotingAtMostItsStart) {
    const int64_t most = kMaxXmlValueChars;
    const QByteArray longValue = Repeated("a", most + 1);
    const QByteArray fits = Repeated("a", most);
    const struct {
        const char* what;
        std::function<QByteArray(const QByteArray&)> project;
        std::string said;
    } cases[] = {
        {"a window name",
         [](const QByteArray& v) {
             return Document("<显示屏><节目><内容 Name=\"" + v + "\"/></节目></显示屏>");
         },
         "元素“内容”的属性值有 " + std::to_string(most + 1) + " 个字符"},
        {"an item path",
         [](const QByteArray& v) {
             return Document("<显示屏><节目><内容 typet=\"静止文本\"><静止文本>" + v +
                             "</静止文本></内容></节目></显示屏>");
         },
         "元素“静止文本”的文字有 " + std::to_string(most + 1) + " 个字符"},
        {"the root's text", [](const QByteArray& v) { return Document(v); },
         "元素“Halvorin数据文件”的文字有"},
        {"an element name",
         [](const QByteArray& v) { return Document("<显示屏><" + v + "/></显示屏>"); },
         "的元素名“aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…”有"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = XmlRefusal(c.project(longValue));
        EXPECT_NE(said.find(c.said), std::string::npos) << said.substr(0, 200);
        EXPECT_NE(said.find("超过能用的 " + std::to_string(most) + " 个"), std::string::npos);
        EXPECT_LT(said.size(), 2000u);
        EXPECT_EQ(XmlRefusal(c.project(fits)).find("超过能用的"), std::string::npos);
    }
}

// The limit counts the characters the parser makes, however the file spells
// them: a character of three UTF-8 bytes, of two UTF-16 code units or of two
// GBK bytes is one, and so is a reference; inside CDATA "&amp;" is five.
TEST(ProjectValues, AValueIsCountedInTheCharactersItHoldsWhateverItsSpelling) {
    const int64_t most = kMaxXmlValueChars;
    const auto windowNamed = [](const QByteArray& name) {
        return "<显示屏><节目><内容 Name=\"" + name + "\"/></节目></显示屏>";
    };
    const auto staticText = [](const QByteArray& text) {
        return "<显示屏><节目><内容 typet=\"静止文本\"><静止文本>" + text +
               "</静止文本></内容></节目></显示屏>";
    };
    const auto utf8 = [](const QByteArray& body) { return Document(body); };
    const auto gbk = [](const QByteArray& body) {
        QStringEncoder encoder("GBK");
        return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n" +
               QByteArray(encoder.encode(
                   QString::fromUtf8("<Halvorin数据文件>" + body + "</Halvorin数据文件>")));
    };
    const auto utf16 = [](const QByteArray& body) {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return QByteArray(encoder.encode(
            QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Halvorin数据文件>" +
                              body + "</Halvorin数据文件>")));
    };
    const struct {
        const char* what;
        QByteArray character;  // one character as the file spells it
        std::function<QByteArray(const QByteArray&)> document;
        std::function<QByteArray(const QByteArray&)> body;
    } cases[] = {
        {"three bytes of UTF-8", "名", utf8, windowNamed},
        {"four bytes of UTF-8", "𝄞", utf8, windowNamed},
        {"a named reference", "&amp;", utf8, windowNamed},
        {"a character reference", "&#x540D;", utf8, windowNamed},
        {"two bytes of GBK", "名", gbk, windowNamed},
        {"UTF-16", "名", utf16, windowNamed},
        {"two code units of UTF-16", "𝄞", utf16, windowNamed},
        {"a reference in an element's text", "&lt;", utf8, staticText},
        // The parser makes a line end CR LF one LF, and a CR alone an LF.
        {"a line end CR LF", "\r\n", utf8, windowNamed},
        {"a CR alone", "\r", utf8, windowNamed},
        // Line ends alone are no text: the last is a letter.
        {"a line end CR LF in an element's text", "\r\n", utf8,
         [&](const QByteArray& text) { return staticText(text.chopped(2) + "x"); }},
        {"a line end CR LF in UTF-16", "\r\n", utf16, windowNamed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlRefusal(c.document(c.body(Repeated(c.character, most)))).find("超过能用的"),
                  std::string::npos);
        const std::string said = XmlRefusal(c.document(c.body(Repeated(c.character, most + 1))));
        EXPECT_NE(said.find("有 " + std::to_string(most + 1) + " 个字符，超过能用的 " +
                            std::to_string(most) + " 个"),
                  std::string::npos)
            << said.substr(0, 200);
    }
    // In CDATA nothing is a reference: each of its characters counts.
    const QByteArray cdata = "<显示屏><节目><内容 typet=\"静止文本\"><静止文本><![CDATA[" +
                             Repeated("&amp;", most / 5 + 1) +
                             "]]></静止文本></内容></节目></显示屏>";
    EXPECT_NE(
        XmlRefusal(Document(cdata)).find("有 " + std::to_string(5 * (most / 5 + 1)) + " 个字符"),
        std::string::npos);
}

// A name the program holds is written so that it reads back: the writer
// escapes "&" and "<", and the reader counts each escape as the one character
// it stands for.
TEST(ProjectValues, ANameAtTheLimitIsSavedAndReadBackWhateverItsCharacters) {
    TempAppDir app;
    for (const char* character : {"名", "&", "<", "𝄞"}) {
        SCOPED_TRACE(character);
        ProjectDocument document;
        Scrn screen = NewScreen();
        screen.Name.clear();
        for (int64_t k = 0; k < kMaxXmlValueChars; ++k) screen.Name += character;
        document.AddScreen(std::move(screen));
        const std::string file = app.Path("limit.qm");
        const auto written = WriteProjectXmlFile(document.Tree(), file);
        ASSERT_TRUE(written.ok()) << written.failure().message.substr(0, 200);
        ProjectDocument reopened;
        const auto opened = OpenProjectFile(reopened, file, OpenMode::Replace);
        ASSERT_TRUE(opened.ok()) << opened.failure().message.substr(0, 200);
        EXPECT_EQ(reopened.Screen(0).Screen()->Name, document.Screen(0).Screen()->Name);
    }
}

}  // namespace
}  // namespace core::testing
