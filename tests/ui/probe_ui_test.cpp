// `probe ui` run as outside checks run it: its lines and its exit codes.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <map>

#include "../support/process_wait.h"
#include "core/document_tree.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"

namespace {

// Runs the probe's `ui` mode as a separate process on the offscreen platform and checks the JSON
// lines it prints and its exit code. RunScript writes each script of steps into the case's
// temporary folder, waits for the process to end, and then parses every non-empty output line into
// a UiRun, so each test reads its results only after the run is over. The cases pin down what the
// probe promises. It prints a line per step and dialog lines holding the text shown and the answer
// given. It prints read and dump lines and a final {"closed":true} line. It exits with 0 when the
// steps passed, 1 when a step failed, and 2 when the script was refused and nothing ran. An
// `answer` step comes before the step that raises its dialog, and a trailing one answers the
// question the close asks.
struct UiRun {
    int exitCode;
    std::vector<QJsonObject> lines;
};

// Every call writes to the same script.json in `dir`, so a test that reuses its folder for several
// runs overwrites the previous script. Anything else a run leaves in the folder stays there for
// the next run.
UiRun RunScript(const QTemporaryDir& dir, const QByteArray& script) {
    const QString file = dir.filePath("script.json");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(script);
    out.close();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(VORLENTA_PROBE, {"ui", "--work", dir.path(), file});
    // ExitCodeAtEnd returns only once the process has ended, so the whole standard output is read
    // in one piece afterwards. No line can be missed or split across reads.
    UiRun run{testsupport::ExitCodeAtEnd(process, "probe ui " + file.toStdString()), {}};
    // The output ends with a newline, so split leaves an empty last piece, which is skipped along
    // with any blank line.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) run.lines.push_back(QJsonDocument::fromJson(line).object());
    return run;
}

// The steps select the screen, add a program under it, select that program and add a window. They
// then dump the tree, read a control, and cancel a delete question raised by SpeedButton8. The
// final `answer` is consumed by the save question the close asks, because the project was changed.
TEST(ProbeUi, StepsPrintTheirLinesAndTheRunEndsClosed) {
    QTemporaryDir dir;
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N13"},
        {"dump": "tree"}, {"read": "StaticText1"},
        {"answer": ["cancel"]}, {"click": "SpeedButton8"},
        {"answer": ["cancel"]}
    ])");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(run.lines.size(), 4u);
    const QJsonObject* tree = nullptr;
    const QJsonObject* question = nullptr;
    for (const QJsonObject& line : run.lines) {
        // The pointers refer to elements of `run.lines`. They stay valid because `run` is const
        // and its vector is never resized.
        if (line.contains("tree")) tree = &line;
        // Only the first question is kept. The close asks a question of its own, and that one is
        // the second-to-last line, checked separately below.
        if (line["dialog"] == "question" && question == nullptr) question = &line;
    }
    ASSERT_NE(tree, nullptr);
    // The tree dump lists nodes flat, one entry per node, so screen, program and window give three
    // entries.
    EXPECT_EQ((*tree)["tree"].toArray().size(), 3);
    EXPECT_EQ((*tree)["current_screen"].toInt(-1), 0);
    EXPECT_EQ((*tree)["list_title"].toString(), QString::fromUtf8("文件列表"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ((*question)["text"].toString(), QString::fromUtf8("确定要删除吗？"));
    EXPECT_EQ((*question)["answer"].toString(), "cancel");
    EXPECT_EQ(run.lines.back(), QJsonObject({{"closed", true}}));
    // The close asked whether to save the changed project and was cancelled.
    const QJsonObject& atClose = run.lines[run.lines.size() - 2];
    EXPECT_EQ(atClose["dialog"].toString(), "question");
    EXPECT_EQ(atClose["text"].toString(), QString::fromUtf8("项目尚未保存，退出前要保存吗？"));
}

// 打开 of a project the reader refuses: the message box says, in Chinese, which
// file and which attribute, and why.
TEST(ProbeUi, ProjectsThatCannotBeOpenedAreNamedWithTheirReasonInChinese) {
    QTemporaryDir dir;
    core::DocumentTree tree;
    tree.AddScreen(core::NewScreen());
    const QString good = dir.filePath("good.qm");
    ASSERT_TRUE(core::WriteProjectXmlFile(tree, good.toStdString()).ok());
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The first ` w="` attribute in the written file is the one each bad copy tampers with.
    const qsizetype at = bytes.indexOf(" w=\"");
    ASSERT_GE(at, 0);
    // The search for the closing quote starts at `at + 4`, just past the four characters ` w="`.
    // `width` therefore covers the whole attribute, quotes included.
    const qsizetype end = bytes.indexOf('"', at + 4);
    const QByteArray width = bytes.mid(at, end - at + 1);
    struct Case {
        const char* name;
        QByteArray replacement;
        const char* reason;
    };
    const Case cases[] = {
        {"letters.qm", " w=\"abc\"", "属性“w”：“abc”不是有效的整数值"},
        {"wide.qm", " w=\"99999\"", "尺寸 99999 x 128 大于 1800 x 512"},
        {"missing.qm", "", "属性“w”：缺少值（应为整数）"},
    };
    QByteArray script = "[";
    for (const Case& c : cases) {
        QFile bad(dir.filePath(c.name));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // QByteArray::replace swaps every occurrence of that exact attribute text. The copy is
        // made first so that `bytes` stays intact for the next case. An empty replacement removes
        // the attribute, which gives the "missing value" case.
        bad.write(QByteArray(bytes).replace(width, c.replacement));
        bad.close();
        // Each file's path is queued as the answer to the open dialog that the following N3 click
        // raises.
        script += R"({"answer": [")" + dir.filePath(c.name).toUtf8() + R"("]}, {"click": "N3"},)";
    }
    script += R"({"answer": ["cancel"]}])";
    const UiRun run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 0);
    std::vector<QString> texts;
    for (const QJsonObject& line : run.lines)
        if (line["dialog"].toString() == "message") texts.push_back(line["text"].toString());
    // One message box is expected per bad file, in the order the files were opened, so texts[i]
    // lines up with cases[i].
    ASSERT_EQ(texts.size(), std::size(cases));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString named = QString::fromUtf8("无法打开项目文件“") + dir.filePath(cases[i].name);
        EXPECT_TRUE(texts[i].startsWith(named)) << texts[i].toStdString();
        EXPECT_TRUE(texts[i].contains(QString::fromUtf8(cases[i].reason)))
            << texts[i].toStdString();
    }
}

TEST(ProbeUi, AFailedStepStopsTheRunAndABadScriptRunsNothing) {
    QTemporaryDir dir;
    // Clicking the disabled N25 fails step 0. The dump after it never runs, but the run still ends
    // with its closing line.
    UiRun run = RunScript(dir, R"([{"click": "N25"}, {"dump": "menu"}])");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0]["step"].toInt(-1), 0);
    EXPECT_TRUE(run.lines[0].contains("error")) << "N25 is disabled";
    EXPECT_EQ(run.lines.back(), QJsonObject({{"closed", true}}));

    run = RunScript(dir, R"([{"select": [5]}])");
    EXPECT_EQ(run.exitCode, 1) << "no such node";

    // The three bad scripts are an object instead of an array, an unknown step kind, and text that
    // is not JSON. Each is refused with code 2 before any step runs, so not even the closing line
    // is printed.
    for (const char* bad : {R"({"click": "N3"})", R"([{"jump": 1}])", "not json"}) {
        run = RunScript(dir, bad);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_TRUE(run.lines.empty()) << bad;
    }
}

TEST(ProbeUi, QuitEndsTheRunWithTheSaveOfTheClose) {
    QTemporaryDir dir;
    const QString project = dir.filePath("p.qm");
    const UiRun run =
        RunScript(dir, QString(R"([{"click": "N22"}, {"answer": ["yes", "%1"]}, {"click": "N6"},
                                   {"dump": "tree"}])")
                           .arg(project)
                           .toUtf8());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(QFile::exists(project));
    for (const QJsonObject& line : run.lines) EXPECT_FALSE(line.contains("tree")) << "not run";
    EXPECT_EQ(run.lines.back(), QJsonObject({{"closed", true}}));
}

// Whether a file under `dir` other than the script holds `text`, or is
// named with `suffix`.
bool SomeFile(const QTemporaryDir& dir, const QByteArray& text, const QString& suffix = {}) {
    for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        // The script file is skipped so that its own text cannot satisfy the search.
        if (file.fileName().endsWith("script.json")) continue;
        if (!suffix.isEmpty() && file.fileName().endsWith(suffix)) return true;
        // An empty `text` disables the content check. This keeps a case that looks only for a
        // suffix from matching every file.
        if (!text.isEmpty() && file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

// In each case the script ends with an item editor still open. The run shows that closing the
// program closes that editor first, which writes the item's own file, before the main window's
// save question is answered with "yes" and the project path.
TEST(ProbeUi, AnEditorLeftOpenClosesAsTheUsersCloseWouldBeforeTheMainWindow) {
    struct Case {
        const char* steps;  // opens an editor and edits its item
        QByteArray text;    // what the item's own file then holds ...
        QString suffix;     // ... or how it is named
    };
    const Case cases[] = {
        {R"({"click": "N14"}, {"set": "Form3.Edit2", "value": "probe-name"},
            {"set": "Form3.RichEdit1", "value": "probe words"})",
         "probe words", ""},
        {R"({"click": "N17"}, {"click": "SpeedButton23"},
            {"set": "Form4.Edit1", "value": "probe-name"})",
         "", ".biaog"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString project = dir.filePath("p.qm");
        const UiRun run =
            RunScript(dir, QString(R"([{"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, %1,
                             {"answer": ["yes", "%2"]}])")
                               .arg(c.steps, project)
                               .toUtf8());
        EXPECT_EQ(run.exitCode, 0) << c.steps;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), QJsonObject({{"closed", true}}));
        QFile saved(project);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.steps;
        EXPECT_TRUE(saved.readAll().contains("probe-name")) << "the item's name was saved";
        EXPECT_TRUE(SomeFile(dir, c.text, c.suffix)) << c.steps;
    }
}

TEST(ProbeUi, MouseDragsAWindowPictureAndAHandleOnThePreview) {
    QTemporaryDir dir;
    // The window picture is sized 100 by 50, then dragged by (30, 20) to sit at 30, 20. Its
    // bottom-right corner is then at (130, 70), exactly where the second press lands. That drag of
    // (20, 10) grows the size to 120 by 60. The last step names an unknown button and fails.
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N13"},
        {"set": "Edit4", "value": "100"}, {"set": "Edit5", "value": "50"},
        {"mouse": "Form2", "press": [10, 10], "release": [40, 30]},
        {"read": "Edit2"}, {"read": "Edit3"},
        {"mouse": "Form2", "press": [130, 70], "release": [150, 80], "button": "left"},
        {"read": "Edit4"}, {"read": "Edit5"},
        {"mouse": "Form2", "press": [300, 100], "release": [300, 100], "button": "thumb"}
    ])");
    EXPECT_EQ(run.exitCode, 1) << "an unknown button fails its step";
    std::map<QString, QString> read;
    QString error;
    for (const QJsonObject& line : run.lines) {
        if (line.contains("read")) read[line["read"].toString()] = line["text"].toString();
        if (line.contains("error")) error = line["error"].toString();
    }
    EXPECT_EQ(read["Edit2"], "30") << "the picture moved with the pointer";
    EXPECT_EQ(read["Edit3"], "20");
    EXPECT_EQ(read["Edit4"], "120") << "the bottom-right handle was above the picture";
    EXPECT_EQ(read["Edit5"], "60");
    EXPECT_EQ(error, "no mouse button thumb");
}

// The first set puts "old" into the memo, and the pasted set replaces it rather than appending.
// The stored stream shows the line break as CR LF.
TEST(ProbeUi, MemoSetReplacesTheTextAndTheFontDialogTakesItsAnswer) {
    QTemporaryDir dir;
    // The first Button10 click shows the default font and takes the queued Arial answer. The
    // second shows that font again, with the colour in lower-case hex, and is cancelled, so the
    // clock keeps the Arial answer.
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N15"},
        {"set": "Memo1", "value": "old"}, {"set": "Memo1", "value": "a\nb", "paste": true},
        {"select": [0, 0]}, {"click": "N19"}, {"set": "ComboBox31", "value": "模拟时钟"},
        {"answer": ["Arial,20,#C0C0C0"]}, {"click": "Button10"},
        {"answer": ["cancel"]}, {"click": "Button10"},
        {"dump": "project"}
    ])");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<QJsonObject> fonts;
    QJsonArray windows;
    for (const QJsonObject& line : run.lines) {
        if (line["dialog"] == "font") fonts.push_back(line);
        if (line.contains("screens"))
            windows = line["screens"][0]["programs"][0]["windows"].toArray();
    }
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0]["text"].toString(), "MS Sans Serif,8,#000000");
    EXPECT_EQ(fonts[0]["answer"].toString(), "Arial,20,#C0C0C0");
    EXPECT_EQ(fonts[1]["text"].toString(), "Arial,20,#c0c0c0");
    EXPECT_EQ(fonts[1]["answer"].toString(), "cancel");
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].toObject().value("content").toObject().value("stream").toString(),
              "a\r\nb");
    const QJsonObject clock = windows[1].toObject().value("content").toObject();
    EXPECT_EQ(clock["fengg"].toString(), QString::fromUtf8("模拟时钟"));
    EXPECT_EQ(clock["gud_zit"].toString(), "Arial");
    EXPECT_EQ(clock["gud_dax"].toString(), "20");
    EXPECT_EQ(clock["gud_yans"].toString(), QString::fromUtf8("黄"));
}

TEST(ProbeUi, APickOnlyBoxTakesOnlyItsItems) {
    QTemporaryDir dir;
    // Lines match steps one to one here, so lines[6] belongs to step 6. That step fails because
    // ComboBox17 takes only its own items. ComboBox20 accepts the typed 77 that is not in its
    // list.
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N15"},
        {"set": "ComboBox17", "value": "红"}, {"set": "ComboBox20", "value": "77"},
        {"set": "ComboBox17", "value": "紫"}
    ])");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.lines.size(), 7u);
    EXPECT_EQ(run.lines[4], QJsonObject({{"step", 4}, {"ok", true}}));
    EXPECT_EQ(run.lines[5], QJsonObject({{"step", 5}, {"ok", true}})) << "a typed box";
    EXPECT_EQ(run.lines[6], QJsonObject({{"step", 6}, {"error", "no such item"}}));
}

TEST(ProbeUi, SlidersPagesAndPastesReachTheScreenRecord) {
    QTemporaryDir dir;
    // The pages open to the settings code.
    std::ofstream(dir.filePath("vorlenta.ini").toStdString())
        << "[settings_password]\nlevel1=Q7v\n";
    const UiRun run = RunScript(dir, R"([
        {"select": [0]},
        {"set": "MaskEdit4", "value": "Q7v"}, {"click": "BitBtn4"},
        {"set": "TabbedNotebook2", "value": "亮度"}, {"read": "TabbedNotebook2"},
        {"set": "TabbedNotebook2", "value": 4}, {"read": "TabbedNotebook2"},
        {"set": "TrackBar1", "value": 33}, {"set": "TrackBar4", "value": 16},
        {"set": "RadioButton12", "value": true},
        {"set": "ComboBox57", "value": "9"}, {"set": "ComboBox58", "value": "99"},
        {"set": "ComboBox60", "value": "13", "paste": true},
        {"set": "RadioButton19", "value": true},
        {"set": "Edit14", "value": "10.1.2.3", "paste": true},
        {"set": "Edit9", "value": "pw"}, {"read": "Edit9"},
        {"dump": "project"}
    ])");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<QString> pages;
    const QJsonObject* project = nullptr;
    const QJsonObject* password = nullptr;
    for (const QJsonObject& line : run.lines) {
        if (line["read"] == "TabbedNotebook2") pages.push_back(line["page"].toString());
        if (line["read"] == "Edit9") password = &line;
        if (line.contains("screens")) project = &line;
        EXPECT_FALSE(line.contains("error")) << QJsonDocument(line).toJson().constData();
    }
    EXPECT_EQ(pages, (std::vector<QString>{QString::fromUtf8("亮度"), QString::fromUtf8("通讯")}));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ((*password)["text"].toString(), "***");
    ASSERT_NE(project, nullptr);
    const QJsonObject screen = (*project)["screens"].toArray()[0].toObject()["screen"].toObject();
    EXPECT_EQ(screen["tj_sd"].toInt(), 33);
    EXPECT_EQ(screen["LD_SD_Z"].toInt(), 16);
    EXPECT_EQ(screen["LD_SD"].toInt(), 1);
    EXPECT_EQ(screen["LD_1_K"].toInt(), 9);
    EXPECT_EQ(screen["LD_1_J"].toInt(), 99);
    EXPECT_EQ(screen["LD_2_K"].toInt(), 13);
    EXPECT_EQ(screen["TS"].toString(), "KNW");
    EXPECT_EQ(screen["IP"].toString(), "10.1.2.3");
    // Both the read of the password box and the project dump print a secret as "***".
    EXPECT_EQ(screen["TSMM"].toString(), "***") << "a secret is never printed";

    // Each run is refused with code 1. The four scripts use an unknown page title, an index past
    // the last page, a paste into a button, and a paste into ComboBox57, which took a plain set of
    // "9" above. The ini file written earlier is still in the reused folder.
    for (const char* bad :
         {R"([{"select": [0]}, {"set": "TabbedNotebook2", "value": "无"}])",
          R"([{"select": [0]}, {"set": "TabbedNotebook2", "value": 6}])",
          R"([{"select": [0]}, {"set": "Button3", "value": "x", "paste": true}])",
          R"([{"select": [0]}, {"set": "ComboBox57", "value": "1", "paste": true}])"}) {
        const UiRun refused = RunScript(dir, bad);
        EXPECT_EQ(refused.exitCode, 1) << bad;
    }
}

TEST(ProbeUi, ThePreviewPlaysFromTheToolbarAndTheRateIsReadable) {
    QTemporaryDir dir;
    // The `await` on StatusBar1 waits until the status text changes once the preview plays. That
    // is why its line is the first of the three reads and carries the rate.
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N19"},
        {"click": "ToolButton12"}, {"await": "StatusBar1"}, {"read": "ToolButton12"},
        {"click": "ToolButton15"}, {"read": "ToolButton12"}
    ])");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<QJsonObject> reads;
    for (const QJsonObject& line : run.lines)
        if (line.contains("read")) reads.push_back(line);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_TRUE(reads[0]["text"].toString().startsWith(QString::fromUtf8("每秒")));
    EXPECT_FALSE(reads[1]["enabled"].toBool()) << "预览 is off while playing";
    EXPECT_TRUE(reads[2]["enabled"].toBool());
}

// "await" reads a control once its text changed; one whose text does not
// change within the step's bound fails the step.
TEST(ProbeUi, AwaitReadsAChangedTextAndFailsOnOneThatStays) {
    QTemporaryDir dir;
    // Edit6 is read first. The `await` then gives it only 100 ms to change, and because nothing
    // changes it, step 4 fails.
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"read": "Edit6"},
        {"await": "Edit6", "within": 100}
    ])");
    EXPECT_EQ(run.exitCode, 1);
    const auto failed =
        std::find_if(run.lines.begin(), run.lines.end(),
                     [](const QJsonObject& line) { return line.contains("error"); });
    ASSERT_NE(failed, run.lines.end());
    EXPECT_EQ((*failed)["step"].toInt(-1), 4);
    EXPECT_EQ((*failed)["error"].toString(), "the text of Edit6 did not change");
}

// The program panel and the item list answer to their names.
const QJsonObject* LineWith(const std::vector<QJsonObject>& lines, const char* key,
                            const QString& value) {
    // Returns the first line that matches. The pointer refers into `lines` and must not outlive
    // it.
    for (const QJsonObject& line : lines)
        if (line[key].toString() == value) return &line;
    return nullptr;
}

TEST(ProgramProbe, PanelsAnswerToTheirNames) {
    QTemporaryDir dir;
    // Typing "x" into ComboBox95 raises a message box but does not fail the step, since the run
    // still exits with 0. The nested answer array gives the open dialog two files at once.
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]},
        {"set": "Edit6", "value": "Morning"},
        {"set": "CheckBox17", "value": true},
        {"set": "ComboBox95", "value": "x"},
        {"read": "ComboBox90"},
        {"click": "N13"},
        {"answer": [["/p/a.bmp", "/p/b.txt"]]}, {"click": "SpeedButton11"},
        {"dump": "tree"},
        {"answer": ["cancel"]}
    ])");
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<QJsonObject>& lines = run.lines;
    const QJsonObject* message = LineWith(lines, "text", QString::fromUtf8("“x”不是有效的整数值"));
    ASSERT_NE(message, nullptr) << "a typed schedule text that is no integer";
    const QJsonObject* weekday = LineWith(lines, "read", "ComboBox90");
    ASSERT_NE(weekday, nullptr);
    EXPECT_TRUE((*weekday)["enabled"].toBool()) << "定时播放 enables the schedule";
    const QJsonObject* open = LineWith(lines, "dialog", "open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ((*open)["text"].toString(),
              QString::fromUtf8("所有可播放节目|*.txt;*.rtf;*.bmp;*.jpeg;*.jpg"));
    const QJsonObject* tree = nullptr;
    for (const QJsonObject& line : lines)
        if (line.contains("tree")) tree = &line;
    ASSERT_NE(tree, nullptr);
    // In the flat tree, entry 1 is the program, so its text shows the name typed into Edit6.
    EXPECT_EQ((*tree)["tree"].toArray()[1].toObject()["text"].toString(), "Morning");
    const QJsonArray list = (*tree)["list"].toArray();
    ASSERT_EQ(list.size(), 2);
    // The list shows each file by its file name alone, without the folder.
    EXPECT_EQ(list[0].toObject()["text"].toString(), "a.bmp");
    EXPECT_EQ(list[1].toObject()["text"].toString(), "b.txt");
}

// The widgets of a layout line by name.
std::map<QString, QJsonObject> WidgetsOf(const QJsonObject& layout) {
    std::map<QString, QJsonObject> widgets;
    // If a name appears more than once, the later widget overwrites the earlier entry.
    for (const QJsonValue& widget : layout["widgets"].toArray())
        widgets[widget.toObject()["name"].toString()] = widget.toObject();
    return widgets;
}

TEST(ProbeUi, TheLayoutDumpGivesEveryNamedWidgetsPlaceAndTheResizeDragsTheCorner) {
    QTemporaryDir dir;
    const UiRun run = RunScript(dir, R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N13"},
        {"resize": "Form1", "width": 1024, "height": 700},
        {"dump": "layout", "form": "Form1"},
        {"resize": "Form9", "width": 300, "height": 200},
        {"dump": "layout", "form": "Form9"},
        {"answer": ["cancel"]}
    ])");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<QJsonObject> layouts;
    for (const QJsonObject& line : run.lines)
        if (line.contains("layout")) layouts.push_back(line);
    ASSERT_EQ(layouts.size(), 2u);
    const QJsonObject& main = layouts[0];
    EXPECT_EQ(main["layout"].toString(), "Form1");
    EXPECT_EQ(main["width"].toInt(), 1024);
    EXPECT_EQ(main["height"].toInt(), 700);
    const std::map<QString, QJsonObject> widgets = WidgetsOf(main);
    for (const char* name : {"TreeView1", "ToolBar2", "Edit1", "ComboBox3", "Panel2"})
        ASSERT_TRUE(widgets.contains(name)) << name;
    const QJsonObject& list = widgets.at("ComboBox3");
    for (const char* key :
         {"name", "class", "x", "y", "width", "height", "min_width", "min_height", "visible"})
        EXPECT_TRUE(list.contains(key)) << key;
    EXPECT_EQ(list["class"].toString(), "QComboBox");
    EXPECT_TRUE(list["visible"].toBool());
    EXPECT_GE(list["height"].toInt(), list["min_height"].toInt()) << "not crushed";
    // The window's page scrolls in its room; the tree does not.
    EXPECT_TRUE(list["scrolled"].toBool());
    EXPECT_TRUE(widgets.at("Panel2")["scrolled"].toBool());
    EXPECT_FALSE(widgets.at("TreeView1").contains("scrolled"));
    EXPECT_FALSE(widgets.at("Panel3")["visible"].toBool()) << "the program page is hidden";
    // The tree's tool bar has room for all its buttons.
    EXPECT_GE(widgets.at("ToolBar2")["width"].toInt(), widgets.at("ToolBar2")["min_width"].toInt());
    EXPECT_TRUE(widgets.at("SpeedButton8")["visible"].toBool());

    // The border editor keeps its fixed size, as a drag of its corner would.
    const QJsonObject& editor = layouts[1];
    EXPECT_EQ(editor["layout"].toString(), "Form9");
    EXPECT_GE(editor["width"].toInt(), 505);
    EXPECT_GE(editor["height"].toInt(), 657);

    // An unknown form and a width that is not a number each fail their first step with code 1 and
    // an error line.
    for (const char* bad : {R"([{"dump": "layout", "form": "Form77"}])",
                            R"([{"resize": "Form77", "width": 800, "height": 600}])",
                            R"([{"resize": "Form1", "width": "wide", "height": 600}])"}) {
        const UiRun refused = RunScript(dir, bad);
        EXPECT_EQ(refused.exitCode, 1) << bad;
        ASSERT_FALSE(refused.lines.empty()) << bad;
        EXPECT_TRUE(refused.lines[0].contains("error")) << bad;
    }
}

TEST(ProbeUi, UpDownArrowsStepTheirBoxOnce) {
    QTemporaryDir dir;
    const UiRun run = RunScript(dir, R"([
        {"read": "Form9.Edit4"},
        {"set": "Form9.UpDown1", "value": "up"}, {"read": "Form9.Edit4"},
        {"set": "Form9.UpDown1", "value": "down"}, {"read": "Form9.Edit4"},
        {"set": "Form9.UpDown3", "value": "down"}, {"read": "Form9.Edit6"}
    ])");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<QString> sizes;
    QString y;
    for (const QJsonObject& line : run.lines) {
        if (line["read"] == "Form9.Edit4") sizes.push_back(line["text"].toString());
        if (line["read"] == "Form9.Edit6") y = line["text"].toString();
    }
    // The size box starts at 12 and goes up one and back down one. UpDown3 steps the other box
    // once, to -3. An unknown direction such as "left" fails its step.
    EXPECT_EQ(sizes, (std::vector<QString>{"12", "13", "12"}));
    EXPECT_EQ(y, "-3");
    const UiRun refused = RunScript(dir, R"([{"set": "Form9.UpDown2", "value": "left"}])");
    EXPECT_EQ(refused.exitCode, 1);
    ASSERT_FALSE(refused.lines.empty());
    EXPECT_TRUE(refused.lines[0].contains("error"));
}

TEST(ProbeUi, TheTableGridTakesARangeAndACellText) {
    QTemporaryDir dir;
    // The grid takes "a,b=text" to set a cell and "a,b:c,d" to select a range. Bold is applied to
    // the range 1,1:2,3. Cell 4,4 lies outside it and reads unchecked, while 2,2 lies inside and
    // reads checked. The closing bracket is left off so that bad steps can be appended.
    const QByteArray table = R"([
        {"select": [0]}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N17"},
        {"click": "SpeedButton23"},
        {"set": "Form4.DeZeDU_bak1", "value": "1,1=abc"},
        {"set": "Form4.DeZeDU_bak1", "value": "1,1:2,3"},
        {"click": "Form4.ToolButton1"},
        {"set": "Form4.DeZeDU_bak1", "value": "4,4:4,4"}, {"read": "Form4.ToolButton1"},
        {"set": "Form4.DeZeDU_bak1", "value": "2,2:2,2"}, {"read": "Form4.ToolButton1"},
        {"answer": ["cancel"]})";
    const UiRun run = RunScript(dir, table + "]");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<bool> bold;
    for (const QJsonObject& line : run.lines) {
        EXPECT_FALSE(line.contains("error")) << QJsonDocument(line).toJson().constData();
        if (line["read"] == "Form4.ToolButton1") bold.push_back(line["checked"].toBool());
    }
    EXPECT_EQ(bold, (std::vector<bool>{false, true})) << "bold reached the range only";
    // Each bad value is appended as one more step after the good ones. The values are a cell
    // outside the grid, a cell with neither '=' nor ':', and coordinates that are not numbers.
    // Each fails with code 1.
    for (const char* bad : {"99,99=x", "1,1", "a,b:c,d"}) {
        const QByteArray script =
            table + R"(, {"set": "Form4.DeZeDU_bak1", "value": ")" + bad + R"("}])";
        const UiRun refused = RunScript(dir, script);
        EXPECT_EQ(refused.exitCode, 1) << bad;
    }
}

}  // namespace

#endif
