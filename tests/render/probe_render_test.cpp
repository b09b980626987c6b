// `probe rtf roundtrip` and `probe render`, run as a separate program on
// files the test writes.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "../support/address_sanitizer.h"
#include "../support/qt_app.h"
#include "core/document_tree.h"
#include "core/new_window.h"
#include "core/project_xml_file.h"
#include "platform/app_dir.h"
#include "probe_run.h"
#include "render/rtf_writer.h"

namespace {

using testsupport::ProbeRun;
using testsupport::RunProbe;

// SetUp makes sure a QGuiApplication exists and points the app directory at this test's folder.
// TearDown passes an empty path, so the setting does not carry into other tests.
class ProbeRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        platform::SetAppDirForTesting(folder_.path().toStdString());
    }
    void TearDown() override { platform::SetAppDirForTesting({}); }

    QString Path(const char* name) const { return folder_.filePath(name); }

    // One screen, one program, a text window of 64 x 40 with a red outline
    // holding one item of three lines 20 px apart, and a window of a kind
    // without renderer.
    QString WriteProject() {
        core::DocumentTree tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        // Window 0 is a text window with a red single-line outline. Window 1 is a text window
        // retyped to a kind the renderer lacks.
        auto window = core::NewWindow(core::WindowCommand::Text, *screen.Screen());
        window->w = 64;
        window->h = 40;
        window->Biank = "单线";
        window->BiankColor = "红";
        render::RichText text;
        for (const char* line : {"A", "B", "C"}) {
            render::Paragraph paragraph;
            // Exact spacing of 300 twips is 15 pt, or 20 px at 96 dpi. Three lines need 60 px in a
            // 40 px window, so the item draws as the two pages the render test expects.
            paragraph.style = {render::Align::Left, render::LineRule::Exact, 300};
            render::AppendRun(paragraph, line, {});
            text.push_back(paragraph);
        }
        core::Wenb item = core::NewWenb();
        // The item background is what the render test later reads as pure green at (30, 38),
        // inside the outline.
        item.bj = "绿";
        // The item holds its text as the RTF string render::WriteRtf makes from the three
        // paragraphs.
        item.stream = render::WriteRtf(text).toStdString();
        window->Items<core::Wenb>()->Append(std::move(item));
        tree.AddWindow(program, std::move(window));
        // Changing typet to 温湿度 and emptying content gives window 1, which the error test renders
        // as a kind without renderer.
        auto other = core::NewWindow(core::WindowCommand::Text, *screen.Screen());
        other->typet = "温湿度";
        other->content = {};
        tree.AddWindow(program, std::move(other));
        EXPECT_TRUE(core::WriteProjectXmlFile(tree, Path("p.qm").toStdString()).ok());
        return Path("p.qm");
    }

    // One 图文 window of 32 x 16 without outline holding one item of the
    // file `item`, in the project `name`.
    QString WritePictureTextProject(const QString& item, const char* name) {
        core::DocumentTree tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        // The picture-text window has no outline, so the item's drawing fills all 32 x 16 pixels.
        auto window = core::NewWindow(core::WindowCommand::PictureText, *screen.Screen());
        window->w = 32;
        window->h = 16;
        window->Biank = "无";
        window->Items<core::Tuw>()->Append(core::NewTuw(item.toStdString()));
        tree.AddWindow(program, std::move(window));
        EXPECT_TRUE(core::WriteProjectXmlFile(tree, Path(name).toStdString()).ok());
        return Path(name);
    }

    QTemporaryDir folder_;
};

// Page 0 is drawn with default options and page 1 with explicit --page 1 --item 0. The two outputs
// are then compared and checked pixel by pixel.
TEST_F(ProbeRenderTest, TextItemPageWithTheWindowsOutline) {
    const QString project = WriteProject();
    const ProbeRun first =
        RunProbe({"render", project, "0", "0", "0", Path("p0.png"), "--work", folder_.path()});
    ASSERT_EQ(first.status, 0) << first.out.constData();
    EXPECT_EQ(first.json, (QJsonObject{{"pages", 2}, {"width", 64}, {"height", 40}}));
    const ProbeRun second = RunProbe({"render", project, "0", "0", "0", Path("p1.png"), "--page",
                                      "1", "--item", "0", "--work", folder_.path()});
    ASSERT_EQ(second.status, 0) << second.out.constData();

    const QImage page(Path("p1.png"));
    ASSERT_EQ(page.size(), QSize(64, 40));
    QFile png(Path("p1.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The first 26 bytes reach through the IHDR chunk. The 8-byte signature, 4-byte length, 4-byte
    // type and 4 + 4 bytes of width and height come first, so bytes 24 and 25 are bit depth and
    // colour type.
    const QByteArray header = png.read(26);
    EXPECT_EQ(header[24], 8);                             // bits per sample
    EXPECT_EQ(header[25], 2);                             // colour type RGB
    EXPECT_EQ(page.pixelColor(0, 0), QColor(255, 0, 0));  // the outline
    EXPECT_EQ(page.pixelColor(63, 39), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(30, 38), QColor(0, 255, 0));  // the item's background
    // The pages differ, so --page really selects page 1.
    EXPECT_NE(QImage(Path("p0.png")), page);
}

// An 8 x 4 picture stretched to 32 x 16 scales by 4 each way. Its white pixel (7, 3) covers window
// pixels 28..31 by 12..15, and (27, 12) and (28, 11) fall just outside it.
TEST_F(ProbeRenderTest, PictureItemFillsTheWindow) {
    QImage picture(8, 4, QImage::Format_RGB888);
    picture.fill(QColor(0, 0, 255));
    picture.setPixelColor(7, 3, QColor(255, 255, 255));
    ASSERT_TRUE(picture.save(Path("p.bmp"), "BMP"));
    const QString project = WritePictureTextProject(Path("p.bmp"), "pic.qm");

    const ProbeRun run =
        RunProbe({"render", project, "0", "0", "0", Path("pic.png"), "--work", folder_.path()});
    ASSERT_EQ(run.status, 0) << run.out.constData();
    EXPECT_EQ(run.json, (QJsonObject{{"pages", 1}, {"width", 32}, {"height", 16}}));
    const QImage page(Path("pic.png"));
    EXPECT_EQ(page.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(page.pixelColor(31, 15), QColor(255, 255, 255));
    EXPECT_EQ(page.pixelColor(28, 12), QColor(255, 255, 255));  // 4 x 4 per picture pixel
    EXPECT_EQ(page.pixelColor(27, 12), QColor(0, 0, 255));
    EXPECT_EQ(page.pixelColor(28, 11), QColor(0, 0, 255));
}

// U+FFFC, the text layout's mark of an embedded object, as an RTF escape
// and as UTF-8 in a plain text file: the mark is dropped and the page drawn.
TEST_F(ProbeRenderTest, TextFilesHoldingAnObjectMarkRenderTheirPage) {
    const std::pair<const char*, QByteArray> files[] = {
        {"mark.rtf", QByteArray("{\\rtf\\u-4")},
        {"mark.txt", QByteArray("\xEF\xBF\xBC")},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QString project = WritePictureTextProject(Path(name), "mark.qm");
        const QString out = Path("mark.png");
        // Both cases write mark.qm and mark.png. Removing the old output first makes the size
        // check see only this run's file.
        QFile::remove(out);
        const ProbeRun run =
            RunProbe({"render", project, "0", "0", "0", out, "--work", folder_.path()});
        ASSERT_EQ(run.status, 0) << run.out.constData();
        EXPECT_EQ(run.json, (QJsonObject{{"pages", 1}, {"width", 32}, {"height", 16}}));
        EXPECT_EQ(QImage(out).size(), QSize(32, 16));
    }
}

// A .txt item saved as "Unicode" by a Windows editor (UTF-16 with its mark),
// or in another marked encoding, draws the page its UTF-8 twin draws.
TEST_F(ProbeRenderTest, MarkedTextFilesDrawAsTheirUtf8Twin) {
    const QString text = QString::fromUtf8("测试ABC");
    // Writes the bytes to t.txt, rebuilds the project around it and returns the drawn page. It
    // returns a null image if the probe drew nothing.
    const auto render = [&](const QByteArray& bytes) {
        QFile file(Path("t.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QString project = WritePictureTextProject(Path("t.txt"), "t.qm");
        const QString out = Path("t.png");
        QFile::remove(out);
        const ProbeRun run =
            RunProbe({"render", project, "0", "0", "0", out, "--work", folder_.path()});
        EXPECT_EQ(run.status, 0) << run.out.constData();
        return QImage(out);
    };
    const QImage utf8 = render(text.toUtf8());
    ASSERT_FALSE(utf8.isNull());
    // Each byte-order mark is followed by the text in that encoding. The four-byte mark needs its
    // explicit length, since a QByteArray built from a char pointer stops at the first zero byte.
    const std::pair<QByteArray, QStringConverter::Encoding> marks[] = {
        {QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
        {QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
        {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    };
    for (const auto& [mark, encoding] : marks) {
        SCOPED_TRACE(mark.toHex().toStdString());
        QStringEncoder encoder(encoding);
        // QImage equality compares pixels, so each marked file must draw exactly the page of the
        // UTF-8 file.
        EXPECT_EQ(render(mark + encoder.encode(text)), utf8);
    }
}

// Every case must exit 1 with an error key. The cases are: screen, program or window index out of
// range; item 1 or page 2 past the end; window 1, of a kind without renderer; --at yesterday; and
// a project that does not exist.
TEST_F(ProbeRenderTest, MissingPartsAndKindsWithoutRendererAreErrors) {
    const QString project = WriteProject();
    const QString out = Path("x.png");
    const QStringList work{"--work", folder_.path()};
    const QStringList cases[] = {
        QStringList{"render", project, "1", "0", "0", out} + work,
        QStringList{"render", project, "0", "1", "0", out} + work,
        QStringList{"render", project, "0", "0", "2", out} + work,
        QStringList{"render", project, "0", "0", "0", out, "--item", "1"} + work,
        QStringList{"render", project, "0", "0", "0", out, "--page", "2"} + work,
        QStringList{"render", project, "0", "0", "1", out} + work,
        QStringList{"render", project, "0", "0", "0", out, "--at", "yesterday"} + work,
        QStringList{"render", Path("none.qm"), "0", "0", "0", out} + work,
    };
    for (const QStringList& args : cases) {
        const ProbeRun run = RunProbe(args);
        EXPECT_EQ(run.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json.contains("error")) << run.out.constData();
    }
    // All cases share x.png, so any run that wrote output before failing breaks this check.
    EXPECT_FALSE(QFile::exists(out));
}

// The input has a code page 936 font, one colour table entry and centred paragraphs with \sl-300.
// A negative \sl in RTF means exact spacing, hence line_rule exact and 300. \fs21 counts
// half-points, 21 / 2 = 10.5. cf1 and highlight1 both pick colour entry 1, and \tab\line become
// "\t\n". The final \par leaves a second, empty paragraph with the same formatting.
TEST_F(ProbeRenderTest, RtfRoundtripPrintsWhatItReadAndWritesItBack) {
    QFile in(Path("in.rtf"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(
        "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\qc\\sl-300\\slmult0\\f0\\fs21 "
        "\\'c4\\'e3{\\cf1\\highlight1 x}\\tab\\line\\par}");
    in.close();
    const ProbeRun run = RunProbe({"rtf", "roundtrip", Path("in.rtf"), Path("out.rtf")});
    ASSERT_EQ(run.status, 0) << run.out.constData();
    const QJsonObject expected = QJsonDocument::fromJson(R"({"paragraphs": [
        {"align": "center", "line_rule": "exact", "line_value": 300, "runs": [
          {"text": "你", "font": "宋体", "size": 10.5, "bold": false, "italic": false,
           "underline": false, "color": "#FFFF00", "background": null},
          {"text": "x", "font": "宋体", "size": 10.5, "bold": false, "italic": false,
           "underline": false, "color": "#FF0000", "background": "#FF0000"},
          {"text": "\t\n", "font": "宋体", "size": 10.5, "bold": false, "italic": false,
           "underline": false, "color": "#FFFF00", "background": null}]},
        {"align": "center", "line_rule": "exact", "line_value": 300, "runs": []}]})")
                                     .object();
    EXPECT_EQ(run.json, expected);
    // The printed text must be byte for byte Qt's indented serialisation of the JSON it parses
    // back to.
    EXPECT_EQ(run.out, QJsonDocument(run.json).toJson(QJsonDocument::Indented));
    // Reading the written file back yields the same JSON, so the writer keeps everything the
    // reader reports.
    const ProbeRun again = RunProbe({"rtf", "roundtrip", Path("out.rtf"), Path("again.rtf")});
    EXPECT_EQ(again.json, expected);

    QFile plain(Path("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("hello");
    plain.close();
    // A file that is not RTF exits with 2; a missing input or an output in a folder that does not
    // exist exits with 1.
    EXPECT_EQ(RunProbe({"rtf", "roundtrip", Path("plain.txt"), Path("o.rtf")}).status, 2);
    EXPECT_EQ(RunProbe({"rtf", "roundtrip", Path("none.rtf"), Path("o.rtf")}).status, 1);
    EXPECT_EQ(RunProbe({"rtf", "roundtrip", Path("in.rtf"), Path("no/such/dir/o.rtf")}).status, 1);
}

// The answer is written as Qt's indented JSON writer writes what was read,
// byte for byte: escapes, characters past ASCII and outside the first plane,
// sizes with fractions, empty paragraphs.
TEST_F(ProbeRenderTest, RtfRoundtripAnswerIsQtsIndentedJson) {
    const char* const texts[] = {
        "{\\rtf1\\ansi \\fs1 a\"b\\\\c\\par\\fs3277\\b\\i\\ul \\u-10179?\\u-8704?\\u127?}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 A\\'22B\\\\;}}\\f0\\fs25 \\tab\\line x\\par\\par}",
        "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\u8232?\\u65279?\\emdash}",
        "{\\rtf1}",
    };
    for (const char* text : texts) {
        QFile in(Path("in.rtf"));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
        in.write(text);
        in.close();
        const ProbeRun run = RunProbe({"rtf", "roundtrip", Path("in.rtf"), Path("out.rtf")});
        ASSERT_EQ(run.status, 0) << text << run.out.constData();
        EXPECT_EQ(run.out, QJsonDocument(run.json).toJson(QJsonDocument::Indented)) << text;
    }
}

// A text of many short paragraphs takes the probe memory in proportion to
// the text: its answer, many times the text's size, is not held whole.
TEST_F(ProbeRenderTest, RtfRoundtripOfManyParagraphsStaysInASmallAddressSpace) {
    if (testsupport::kAddressSanitizer) GTEST_SKIP() << "no address-space bound under ASan";
    constexpr int kParagraphs = 200'000;
    QFile in(Path("long.rtf"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // Each "x\par " is 6 bytes, so 200000 paragraphs make about 1.2 MB of input.
    in.write("{\\rtf1\\ansi " + QByteArray("x\\par ").repeated(kParagraphs) + "}");
    in.close();
    // rlim_t{400} << 20 is 400 MiB, the address-space limit RunProbe applies to the probe.
    const ProbeRun run =
        RunProbe({"rtf", "roundtrip", Path("long.rtf"), Path("out.rtf")}, rlim_t{400} << 20);
    ASSERT_EQ(run.status, 0) << run.out.left(300).constData();
    // Every paragraph must come back as a run with text x.
    EXPECT_EQ(run.out.count("\"text\": \"x\""), kParagraphs);
    // The tail closes the last paragraph object, the paragraphs array and the outer object, so the
    // answer was not cut short.
    EXPECT_TRUE(run.out.endsWith("        }\n    ]\n}\n"));
}

}  // namespace

#endif
