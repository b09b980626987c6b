// Bad project files leave the document as it was and give the class
// library's message (a file that is not XML at all: the program's own words); failed saves leave
// the previous file; item files never land outside the "rtf" folder.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <vector>

#include "core/document_limits.h"
#include "core/globals.h"
#include "core/project_paths.h"
#include "core/project_xml_file.h"
#include "core/project_xml_reader.h"
#include "core/project_xml_writer.h"
#include "full_project.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

// Each test starts from a full project that SetUp has saved to p.qm. The saved bytes are kept in
// `good`, so each case can damage a copy of a known-good file.
class ProjectXmlErrors : public ::testing::Test {
  protected:
    // SaveXmlAs takes the name by reference and may rewrite it, so a copy is passed and `file`
    // keeps its value. If this assertion fails, the test stops, because every case below edits
    // `good`.
    void SetUp() override {
        BuildFullProject(source);
        std::string name = file;
        ASSERT_EQ(SaveXmlAs(source, name, {}).outcome, SaveOutcome::Saved);
        good = ReadBytes(file);
    }

    // Replaces the n-th occurrence (from 0) of `from`.
    QByteArray Edited(const char* from, const char* to, int n = 0) const {
        // The edit works on a copy, so `good` stays intact for the next case.
        QByteArray bytes = good;
        qsizetype at = -1;
        // `at` starts at -1, so the first search begins at 0, and each later pass searches from
        // one past the previous hit. For n = 1, the first pass finds the first occurrence at p and
        // the second pass searches from p + 1.
        for (int i = 0; i <= n; ++i) at = bytes.indexOf(from, at + 1);
        // Streaming `from` names the pattern that was not found when a case fails.
        EXPECT_GE(at, 0) << from;
        // Only the length of `from` is replaced, so `to` may be longer, shorter or empty. An empty
        // `to` deletes the attribute outright.
        return bytes.replace(at, static_cast<qsizetype>(qstrlen(from)), to);
    }

    // Members are initialised in declaration order, and `file` calls app.Path, so `app` must stay
    // declared before it.
    TempAppDir app;
    std::string file = app.Path("p.qm");
    ProjectDocument source;
    // Bytes of a correct save of the full project, the base for every edited case.
    QByteArray good;
};

// Each damaged file must fail to load and leave both the tree's stored fields and its selection
// exactly as they were.
TEST_F(ProjectXmlErrors, BadFileLeavesTheDocumentAsItWas) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;  // part of the message
    };
    // The attribute appears once per screen, so Edited(w7, "", 1) removes it from the second
    // screen only, and the message must name it.
    const QByteArray w7 = "kg_7_g=\"10\"";
    // Each message entry is only a fragment that must appear somewhere in the full message.
    const Case cases[] = {
        {"neither XML nor a binary project", "this is no project", "文件类型不对!"},
        {"markup that is not XML", "<<this is no project", "无法打开项目文件“"},
        {"truncated", good.left(good.size() / 2), "无法打开项目文件“"},
        {"missing attribute in the second screen", Edited(w7, "", 1),
         "属性“kg_7_g”：缺少值（应为整数）"},
        {"missing text attribute", Edited("Time=\"125\"", ""), "属性“Time”：缺少值（应为文本）"},
        {"integer that does not convert", Edited("bk_sd=\"37\"", "bk_sd=\"3x7\""),
         "“3x7”不是有效的整数值"},
        {"integer out of range", Edited("x=\"-120\"", "x=\"4294967296\""),
         "“4294967296”不是有效的整数值"},
        {"byte out of range", Edited("rim_w=\"17\"", "rim_w=\"300\""),
         "属性“rim_w”：“300”超出范围（0 到 255）"},
        {"flag that does not convert", Edited("Over=\"False\"", "Over=\"Maybe\""),
         "“Maybe”不是有效的布尔值"},
        {"window integer", Edited("w=\"45\"", "w=\"\""), "“”不是有效的整数值"},
        {"frame stem that leaves its folder",
         Edited("bianh=\"26-12-31-23-59-58-1\"", "bianh=\"../../x\""),
         "属性“bianh”：动画帧文件名“../../x”会离开“gif”文件夹"},
        {"frame stem with a separator", Edited("bianh=\"26-12-31-23-59-58-1\"", "bianh=\"a\\b\""),
         "动画帧文件名“a\\b”会离开"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"bogus-9\"?><a/>",
         "无法打开项目文件“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same path is overwritten for every case, so no earlier case's file survives.
        WriteBytes(file, c.bytes);
        ProjectDocument tree;
        BuildFullProject(tree);
        // A selection is set on purpose so that a failed load can be caught if it moves the
        // selection.
        tree.Select(&tree.Screen(1).Child(0));
        const std::string before = StoredFields(tree);
        // The load goes into a tree that already holds a project, which is the case where a
        // partial read would be visible.
        const auto loaded = LoadProjectFile(tree, file);
        ASSERT_FALSE(loaded.ok());
        const std::string& message = loaded.failure().message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Every message names the file, the binary reader's own too.
        EXPECT_EQ(message.rfind("无法打开项目文件“" + file + "”：", 0), 0u) << message;
        // None of the XML library's English wording may leak into a message.
        for (const char* english : {"Could not", "is not a valid", "Overflow", "attribute"})
            EXPECT_EQ(message.find(english), std::string::npos) << message;
        // The stored fields must match the snapshot taken before the load.
        EXPECT_EQ(StoredFields(tree), before);
        EXPECT_EQ(tree.Selected(), &tree.Screen(1).Child(0));
    }
}

// A parse error must name the file and the line in the program's own words, with none of the
// parser's English.
TEST_F(ProjectXmlErrors, FileThatIsNotXmlIsNamedWithTheLineInTheProgramsWords) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    };
    const QByteArray truncated = good.left(good.size() / 2);
    const Case cases[] = {
        {"truncated", truncated, "提前结束"},
        {"truncated after a line break", truncated + "\n\n", "提前结束"},
        {"markup that is not XML", "<a>\n<<b", "不是正确的 XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(file, c.bytes);
        // A fresh empty tree is enough here, because only the message is checked.
        ProjectDocument tree;
        const auto loaded = LoadProjectFile(tree, file);
        ASSERT_FALSE(loaded.ok());
        const std::string& message = loaded.failure().message;
        EXPECT_NE(message.find("“" + file + "”"), std::string::npos) << message;
        const auto line = "第 " + std::to_string(c.bytes.count('\n') + 1) + " 行";
        EXPECT_NE(message.find(line), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        for (const char* parserText : {"Premature", "Expected", "Line:", "Position:"})
            EXPECT_EQ(message.find(parserText), std::string::npos) << message;
    }
}

// Cuts at 0, 1, size − 1 and 39 evenly spaced points must each fail with a non-empty message.
TEST_F(ProjectXmlErrors, TruncatedAnywhereGivesAMessageAndKeepsTheDocument) {
    ProjectDocument tree;
    BuildFullProject(tree);
    const std::string before = StoredFields(tree);
    // The same tree is reused for every cut, so any change left by one failed load would also show
    // up in the later comparisons.
    std::vector<qsizetype> cuts = {0, 1, good.size() - 1};
    // Integer division picks the points. For a 4000-byte file, k = 1 cuts at 100 and k = 20 cuts
    // at 2000, the halfway point.
    for (qsizetype k = 1; k < 40; ++k) cuts.push_back(good.size() * k / 40);
    for (const qsizetype cut : cuts) {
        SCOPED_TRACE(cut);
        WriteBytes(file, good.left(cut));
        const auto loaded = LoadProjectFile(tree, file);
        ASSERT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.failure().message.empty());
        EXPECT_EQ(StoredFields(tree), before);
    }
}

TEST_F(ProjectXmlErrors, MissingOrEmptyTextFileStopsTheLoad) {
    // Child(3) of the first program is the static-text window, whose text file the SetUp save
    // wrote.
    const auto* text = source.Screen(0).Child(0).Child(3).Window()->Content<JZWenb>();
    // Deleting that text file makes an otherwise correct project unloadable.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(text->FileName)));
    ProjectDocument tree;
    auto loaded = LoadProjectFile(tree, file);
    ASSERT_FALSE(loaded.ok());
    const std::string project = "无法打开项目文件“" + file + "”：";
    // The expected message carries the system's "no such file" wording, with the text file's own
    // name inside the quotes.
    const std::string missing = "无法打开文件“" + text->FileName + "”：没有那个文件或目录";
    EXPECT_EQ(loaded.failure().message.rfind(project, 0), 0u) << loaded.failure().message;
    // The text-file error is appended after the project prefix, not substituted for it.
    EXPECT_NE(loaded.failure().message.find("，文本文件：" + missing), std::string::npos)
        << loaded.failure().message;
    // A fresh tree stays empty, so nothing from the partly read project is added.
    EXPECT_TRUE(tree.Empty());

    const QByteArray path = QByteArray::fromStdString(text->FileName);
    // Removing the path from the element text leaves "><", an empty element. This edits `good` in
    // place, which is no longer needed after this point.
    WriteBytes(file, good.replace(">" + path + "<", "><"));
    loaded = LoadProjectFile(tree, file);
    ASSERT_FALSE(loaded.ok());
    // The empty name in the message shows that the path read comes from the element text, not from
    // another attribute.
    EXPECT_NE(loaded.failure().message.find("，文本文件：无法打开文件“”：没有那个文件或目录"),
              std::string::npos)
        << loaded.failure().message;
}

TEST_F(ProjectXmlErrors, FailedSaveKeepsThePreviousFileAndSaysSo) {
    // "rtf" cannot be made a folder, so the first text file fails to be written.
    std::filesystem::remove_all(app.Path("rtf"));
    // A plain file takes the folder's place, so creating the folder fails.
    WriteBytes(app.Path("rtf"), "a file in the folder's place");
    // A prior recorded name lets the test check that a failed save does not record the new one.
    WriteBytes(app.Path("led_config.ini"), "earlier.qm");
    ProjectDocument tree;
    BuildFullProject(tree);
    std::string name = file;
    const SaveResult result = SaveXmlAs(tree, name, {});
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    EXPECT_EQ(result.message,
              "无法创建文件夹“" + app.Path("rtf") + "”：同名文件已存在，不是文件夹");
    // The file written by SetUp is byte-for-byte intact.
    EXPECT_EQ(ReadBytes(file), good);
    EXPECT_EQ(ReadBytes(app.Path("led_config.ini")), "earlier.qm");
}

TEST_F(ProjectXmlErrors, ProjectFileThatCannotBeReplacedFails) {
    // A folder with the project's name cannot be replaced by a file, so the final write fails.
    std::filesystem::create_directories(app.Path("taken.qm"));
    ProjectDocument tree;
    BuildFullProject(tree);
    std::string name = app.Path("taken.qm");
    const SaveResult result = SaveXmlAs(tree, name, {});
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    // Only the name is checked; the rest of the wording comes from the system.
    EXPECT_NE(result.message.find("taken.qm"), std::string::npos) << result.message;
}

// A chosen name gets ".qm" appended unless it already ends in lower-case ".qm". "b.QM" becomes
// "b.QM.qm", so the check is case-sensitive. A cancelled dialog (nullopt) and an empty string both
// cancel.
TEST(ProjectXmlSaveName, AskedNameGetsTheExtensionUnlessItEndsInQm) {
    TempAppDir app;
    struct Case {
        std::optional<std::string> chosen;
        std::optional<std::string> saved;  // nullopt: nothing written
    };
    const Case cases[] = {
        {app.Path("a"), app.Path("a.qm")},    {app.Path("b.QM"), app.Path("b.QM.qm")},
        {app.Path("c.qm"), app.Path("c.qm")}, {std::nullopt, std::nullopt},
        {std::string(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("(cancelled)"));
        // The record is removed each round, so a cancelled case cannot pass on a file left by an
        // earlier case.
        std::filesystem::remove(app.Path("led_config.ini"));
        ProjectDocument tree;
        tree.AddScreen(NewScreen());
        // An empty name makes SaveXmlAs call the chooser for one.
        std::string name;
        const SaveResult result = SaveXmlAs(tree, name, [&] { return c.chosen; });
        if (!c.saved) {
            EXPECT_EQ(result.outcome, SaveOutcome::Cancelled);
            // On cancel the name stays empty and nothing is recorded.
            EXPECT_EQ(name, "");
            EXPECT_FALSE(std::filesystem::exists(app.Path("led_config.ini")));
            continue;
        }
        EXPECT_EQ(result.outcome, SaveOutcome::Saved);
        EXPECT_EQ(name, *c.saved);
        EXPECT_TRUE(std::filesystem::exists(*c.saved));
        // A successful save records the final path, extension included.
        EXPECT_EQ(ReadBytes(app.Path("led_config.ini")), QByteArray::fromStdString(*c.saved));
    }
}

// A screen of `sw` x `sh` with one program holding `windows` windows of
// `ww` x `wh`, as a project file gives them (a bare tree: a document would
// fit the size it is given).
QByteArray SizedProject(int sw, int sh, int windows, int ww, int wh) {
    // The tree is written with an empty program, and raw window elements are then spliced into the
    // bytes. This lets sizes the document would otherwise adjust reach the reader.
    DocumentTree tree;
    Scrn screen = NewScreen();
    screen.w = sw;
    screen.h = sh;
    tree.AddProgram(tree.AddScreen(std::move(screen)), NewProgram());
    auto written = WriteProjectXml(tree);
    // value() assumes the write of this small tree succeeded.
    QByteArray bytes = written.value();
    QByteArray window = QStringLiteral(
                            "<内容 Name=\"w\" typet=\"温湿度\" Biank=\"无\" "
                            "BiankColor=\"蓝\" x=\"0\" y=\"0\" w=\"%1\" h=\"%2\"/>")
                            .arg(ww)
                            .arg(wh)
                            .toUtf8();
    // An empty program element closes itself as "/>" directly before the screen's end tag. With
    // one screen and one program, this marks the only program.
    const QByteArray program_end = QStringLiteral("/></显示屏>").toUtf8();
    // Without this match, the replace below would change nothing and the cases would test an
    // unspliced file.
    EXPECT_GE(bytes.indexOf(program_end), 0);
    // Reopening the program with ">" and closing it explicitly puts the windows inside it. With
    // windows = 0, the program simply becomes empty.
    return bytes.replace(
        program_end, ">" + window.repeated(windows) + QStringLiteral("</节目></显示屏>").toUtf8());
}

TEST(ProjectXmlLimits, SizesBeyondThePanelsLimitsAreRefusedBeforeAnythingIsMade) {
    TempAppDir app;
    // The messages below show these limits as 1800 and 512.
    const int w = kMaxPictureWidth;
    const int h = kMaxPictureHeight;
    // Enough full-size windows to pass the budget of one project.
    const int many = static_cast<int>(kProjectPixelBudget / (int64_t{w} * h));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;  // start of the message, null when the file loads
    };
    const Case cases[] = {
        {"largest screen and window", SizedProject(w, h, 1, w, h), nullptr},
        {"screen too wide", SizedProject(w + 1, 8, 0, 0, 0), "尺寸 1801 x 8 大于 1800 x 512"},
        {"screen too high", SizedProject(8, 100000, 0, 0, 0), "尺寸 8 x 100000 大于"},
        {"window too large", SizedProject(8, 8, 1, 60000, 60000), "尺寸 60000 x 60000 大于"},
        {"too many full-size windows", SizedProject(8, 8, many + 1, w, h),
         "项目中显示屏和窗口的总面积太大"},
        {"screen narrower than nothing", SizedProject(-1, 8, 0, 0, 0), "属性“w”：值 -1 小于 0"},
        {"window lower than nothing", SizedProject(8, 8, 1, 8, -5), "属性“h”：值 -5 小于 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = app.Path("sized.qm");
        WriteBytes(file, c.bytes);
        ProjectDocument tree;
        // The tree already holds one screen, so a successful load puts the new screen at index 1.
        // A refused load must leave the count at 1.
        tree.AddScreen(NewScreen());
        const auto loaded = LoadProjectFile(tree, file);
        if (c.message == nullptr) {
            ASSERT_TRUE(loaded.ok()) << loaded.failure().message;
            // The preview frame built for the loaded screen takes the full width, so the largest
            // size is accepted, not clipped.
            EXPECT_EQ(tree.Pictures().Frame(*tree.Screen(1).Screen()).Width(), w);
            const core::Neir& window = *tree.Screen(1).Child(0).Child(0).Window();
            EXPECT_EQ(tree.Pictures().Window(window).picture.Height(), h);
            continue;
        }
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.failure().message.find(c.message), std::string::npos)
            << loaded.failure().message;
        // The count of 1 shows the refusal came before any screen was added.
        EXPECT_EQ(tree.ScreenCount(), 1u);
    }
}

// A text file path that leads out of "rtf" is replaced by a new file inside it. A single-line text
// naming an outside file keeps that name and is not written.
TEST(ProjectXmlItemFiles, TextFilesStayInTheRtfFolder) {
    TempAppDir app;
    ProjectDocument tree;
    DocumentNode& program = tree.AddProgram(tree.AddScreen(NewScreen()), NewProgram());
    const std::string outside = app.Path("outside.txt");
    const std::string external = app.Path("external.txt");
    WriteBytes(outside, "keep");
    WriteBytes(external, "keep too");

    auto statics = std::make_unique<Neir>();
    statics->typet = "静止文本";
    auto text = std::make_unique<JZWenb>(NewJZWenb());
    // The path starts with "rtf/" as text, but ".." leads back out to the app folder.
    text->FileName = app.Path("rtf/../outside.txt");
    text->stream = "new text";
    statics->content = std::move(text);
    tree.AddWindow(program, std::move(statics));

    auto line = std::make_unique<Neir>();
    line->typet = "单行文本";
    auto content = std::make_unique<DHWenb>(NewDHWenb());
    // With wbFile set to 1, the single-line text keeps its external FileName through the save.
    content->wbFile = 1;
    content->FileName = external;
    content->stream = "edited";
    line->content = std::move(content);
    tree.AddWindow(program, std::move(line));

    std::string name = app.Path("p.qm");
    ASSERT_EQ(SaveXmlAs(tree, name, {}).outcome, SaveOutcome::Saved);
    const auto& saved = *tree.Screen(0).Child(0).Child(0).Window()->Content<JZWenb>();
    // rfind(prefix, 0) == 0 is a starts-with check on the path the save chose.
    EXPECT_EQ(saved.FileName.rfind(app.Path("rtf/"), 0), 0u) << saved.FileName;
    EXPECT_EQ(ReadBytes(saved.FileName), "new text");
    // The file the path pointed at keeps its bytes.
    EXPECT_EQ(ReadBytes(outside), "keep");
    EXPECT_EQ(tree.Screen(0).Child(0).Child(1).Window()->Content<DHWenb>()->FileName, external);
    EXPECT_EQ(ReadBytes(external), "keep too") << "a file outside the folder is never written";
}

// Saves a project of one text window holding one new text item as `name`;
// returns the saved file's bytes with the path the save chose for the item's
// text file replaced by `stored`.
QByteArray SavedTextItemProject(const std::string& name, const char* stored) {
    ProjectDocument tree;
    DocumentNode& program = tree.AddProgram(tree.AddScreen(NewScreen()), NewProgram());
    auto window = std::make_unique<Neir>();
    window->typet = "文本";
    // A text window holds a playlist of Wenb items. One new item with no file yet makes the save
    // choose a path for it.
    window->content = Playlist<Wenb>{};
    window->Items<Wenb>()->Append(NewWenb());
    tree.AddWindow(program, std::move(window));
    std::string saved = name;
    EXPECT_EQ(SaveXmlAs(tree, saved, {}).outcome, SaveOutcome::Saved);
    // The chosen path is read back from the tree, because SaveXmlAs stores it in the item.
    const QByteArray path = QByteArray::fromStdString(
        tree.Screen(0).Child(0).Child(0).Window()->Items<Wenb>()->At(0).FileName);
    // Every occurrence is replaced, so both the FileName attribute and the element text carry
    // `stored`.
    return ReadBytes(name).replace(path, stored);
}

TEST(ProjectXmlItemFiles, StoredPathsAreMappedUnderTheProgramFolder) {
    TempAppDir app;
    // The text file must exist before the read, because the reader loads the item's text from it.
    WriteBytes(app.Path("rtf/7.rtf"), "{\\rtf1 x}");
    const QByteArray bytes = SavedTextItemProject(app.Path("p.qm"), "rtf\\7.rtf");
    // The bytes are read directly, with no project file or tree involved.
    auto read = ReadProjectXml(bytes);
    ASSERT_TRUE(std::holds_alternative<ProjectContent>(read))
        << std::get<ProjectReadError>(read).message;
    const Wenb& item =
        std::get<ProjectContent>(read)[0].programs[0].windows[0]->Items<Wenb>()->At(0);
    // A relative path with a backslash resolves under the app folder with "/".
    EXPECT_EQ(item.FileName, app.Path("rtf/7.rtf"));
    EXPECT_EQ(item.stream, "{\\rtf1 x}");
}

TEST(ProjectXmlItemFiles, WindowsDrivePathsNameTheWorkingFoldersBesideTheProgram) {
    TempAppDir app;
    struct Case {
        const char* stored;
        std::string mapped;
    };
    const Case cases[] = {
        {"C:\\LED\\rtf\\1.rtf", app.Path("rtf/1.rtf")},
        {"d:\\Program Files\\LED\\tuw\\1a.bmp", app.Path("tuw/1a.bmp")},
        {"C:\\LED\\DONGH\\2b.gif", app.Path("dongh/2b.gif")},
        {"C:\\LED\\biaog\\3.biaog", app.Path("biaog/3.biaog")},
        {"C:/LED/gif/x-1.bmp", app.Path("gif/x-1.bmp")},
        {"rtf\\7.rtf", app.Path("rtf/7.rtf")},
        {"/srv/pictures/a.bmp", "/srv/pictures/a.bmp"},
        // Not a working folder, or no plain file name: kept, and found missing.
        {"D:\\pic\\a.bmp", "D:/pic/a.bmp"},
        {"C:\\LED\\rtf\\..", "C:/LED/rtf/.."},
        {"C:\\LED\\rtf\\", "C:/LED/rtf/"},
        {"C:rtf\\1.rtf", "C:rtf/1.rtf"},
        {"C:\\rtf\\..\\..\\etc\\passwd", "C:/rtf/../../etc/passwd"},
    };
    // A drive path whose last folder is a working folder maps beside the program, with the folder
    // name lower-cased ("DONGH" becomes "dongh"). A POSIX absolute path is kept. Every other form
    // only has its backslashes turned into "/".
    for (const auto& c : cases) EXPECT_EQ(MapStoredPath(c.stored), c.mapped) << c.stored;

    // A text item of a file written on Windows loads the text from "rtf"
    // beside the program; the next save writes the edit into a file of its
    // own there, and the file the project named keeps its bytes.
    WriteBytes(app.Path("rtf/1.rtf"), "{\\rtf1 from windows}");
    std::string name = app.Path("p.qm");
    // The project is rewritten so its item names the Windows drive path.
    WriteBytes(name, SavedTextItemProject(name, "C:\\LED\\rtf\\1.rtf"));
    ProjectDocument loaded;
    ASSERT_TRUE(LoadProjectFile(loaded, name).ok());
    Wenb& item = loaded.Screen(0).Child(0).Child(0).Window()->Items<Wenb>()->At(0);
    EXPECT_EQ(item.FileName, app.Path("rtf/1.rtf"));
    EXPECT_EQ(item.stream, "{\\rtf1 from windows}");
    // Changing the text forces the next save to write it somewhere.
    item.stream = "{\\rtf1 edited}";
    ASSERT_EQ(SaveXmlAs(loaded, name, {}).outcome, SaveOutcome::Saved);
    // The file the project named keeps its bytes.
    EXPECT_EQ(ReadBytes(app.Path("rtf/1.rtf")), "{\\rtf1 from windows}");
    EXPECT_NE(item.FileName, app.Path("rtf/1.rtf"));
    // The new file sits directly in "rtf".
    EXPECT_EQ(std::filesystem::path(item.FileName).parent_path(),
              std::filesystem::path(app.Path("rtf")));
    EXPECT_EQ(ReadBytes(item.FileName), "{\\rtf1 edited}");
}

}  // namespace
}  // namespace core::testing
