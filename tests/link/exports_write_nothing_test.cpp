// Exports and builds read the working project and write nothing of it: after
// each one, whatever edits the document holds unsaved, every file in the data
// folder keeps its bytes (the export's own output apart) and the document
// holds what it held, and is no more modified than it was.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "compile/globals.h"
#include "compile/standard_hooks.h"
#include "compile/whole_build.h"
#include "core/content_records.h"
#include "core/document_limits.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "encode/card_settings.h"
#include "encode/globals.h"
#include "link/card_export.h"
#include "platform/app_dir.h"
#include "platform/gbk.h"
#include "render/rich_text_model.h"
#include "render/rtf_writer.h"
#include "render/table_document.h"
#include "tabledoc/grid_document.h"

namespace {

namespace fs = std::filesystem;

// Every file under `folder` with the SHA-256 of its bytes.
std::map<std::string, std::string> HashesOf(const fs::path& folder) {
    std::map<std::string, std::string> hashes;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        QFile file(QString::fromStdString(entry.path().string()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << entry.path();
        hashes[fs::relative(entry.path(), folder).string()] =
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                .toHex()
                .toStdString();
    }
    return hashes;
}

// What the document holds, as the binary form keeps every record and the
// content of every item.
QByteArray RecordsOf(const core::DocumentTree& tree) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    core::binary::ValueWriter out(buffer, core::kMaxBinaryProjectBytes);
    core::binary::WriteNotes notes;
    for (const auto& screen : tree.Screens()) {
        core::WriteBinaryScreen(out, *screen->Screen(), notes);
        for (const auto& program : screen->Children()) {
            core::WriteBinaryProgram(out, *program->Program(), notes);
            for (const auto& window : program->Children())
                core::WriteBinaryWindow(out, *window->Window(), notes);
        }
    }
    return buffer.data();
}

std::string TableWithCell(const std::string& text) {
    tabledoc::Grid grid = render::NewTableGrid({});
    grid.Model().CellAt(1, 1).plain.text = platform::ToGbk(text);
    return tabledoc::SaveGridDocument(grid.Model(), "");
}

std::string RtfOf(const std::string& text) {
    return render::WriteRtf(render::RichTextOfPlainText(QString::fromStdString(text)))
        .toStdString();
}

constexpr const char* kOverrideText = "代替的文字";

class ExportsWriteNothing : public ::testing::Test {
  public:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        // The builds draw text: in a run of the whole program an earlier case
        // may have made the process a QCoreApplication, which has no fonts.
        // The case runs in a process of its own as well.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "this process has no QGuiApplication";
        core::InitGlobals();
        compile::InitCompileGlobals();
        encode::PointPlanesAtBank(1);
        fs::create_directories(Data());
        platform::SetAppDirForTesting(Data());
        ASSERT_TRUE(out_.isValid() && led_.isValid());
        MakeSavedProject();
    }
    void TearDown() override {
        document_.SetCurrentScreenFromNode(nullptr);
        document_.SetPlayProgramNode(nullptr);
        document_.SetPlayWindowNode(nullptr);
        document_.Clear();
    }

    // The data folder as the program finds it under XDG_DATA_HOME, so that a
    // probe started with that variable finds the same one.
    fs::path Root() const { return data_.path().toStdString(); }
    fs::path Data() const { return platform::DataDirFrom(Root().c_str(), Root()); }
    fs::path Out() const { return out_.path().toStdString(); }
    fs::path ProjectFile() const { return Data() / "p1.qm"; }

    // One screen of a window of every kind that names or holds an item file,
    // saved, then opened as the user opens it.
    void MakeSavedProject() {
        core::Scrn screen = testsupport::QmdScreen();
        screen.Name = "屏";
        screen.w = 128;
        core::DocumentNode& screenNode = document_.AddScreen(std::move(screen));
        core::Prgrm program = core::NewProgram();
        program.Name = "节";
        core::DocumentNode& programNode = document_.AddProgram(screenNode, std::move(program));
        const auto add = [&](core::WindowCommand command, int x, int y, const char* name) {
            auto window = core::NewWindow(command, *screenNode.Screen());
            window->x = x;
            window->y = y;
            window->w = 32;
            window->h = 16;
            window->Name = name;
            return &document_.AddWindow(programNode, std::move(window));
        };
        fs::create_directories(Data() / "pictures");
        const fs::path picture = Data() / "pictures" / "pic.bmp";
        QImage image(32, 16, QImage::Format_RGB888);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
        document_.AddItem(*add(core::WindowCommand::PictureText, 0, 0, "图"),
                          core::NewTuw(picture.string()));
        core::Wenb text = core::NewWenb();
        text.stream = RtfOf("Hello text");
        document_.AddItem(*add(core::WindowCommand::Text, 32, 0, "文"), std::move(text));
        core::Biaog table = core::NewBiaog("");
        table.document = TableWithCell("A");
        document_.AddItem(*add(core::WindowCommand::Table, 64, 0, "表"), std::move(table));
        core::DocumentNode& single = *add(core::WindowCommand::SingleLineText, 0, 16, "行");
        SetSingleLine(single, "single");
        core::DocumentNode& still = *add(core::WindowCommand::StaticText, 32, 16, "静");
        document_.Edit(still, core::fields::kAll,
                       [](core::DocumentNode& n) { Static(n).stream = "static"; });
        const auto saved = core::WriteProjectXmlFile(document_.Tree(), ProjectFile().string());
        ASSERT_TRUE(saved.ok()) << saved.failure().message;
        const auto opened =
            core::OpenProjectFile(document_, ProjectFile().string(), core::OpenMode::Replace);
        ASSERT_TRUE(opened.ok()) << opened.failure().message;
        document_.MarkUnmodified();
    }

    static core::DHWenb& SingleLine(core::DocumentNode& node) {
        core::Neir& window = *node.Window();
        if (window.Content<core::DHWenb>() == nullptr)
            window.content = std::make_unique<core::DHWenb>(core::NewDHWenb());
        return *window.Content<core::DHWenb>();
    }
    static core::JZWenb& Static(core::DocumentNode& node) {
        core::Neir& window = *node.Window();
        if (window.Content<core::JZWenb>() == nullptr)
            window.content = std::make_unique<core::JZWenb>(core::NewJZWenb());
        return *window.Content<core::JZWenb>();
    }
    void SetSingleLine(core::DocumentNode& node, const std::string& text) {
        document_.Edit(node, core::fields::kAll,
                       [&](core::DocumentNode& n) { SingleLine(n).stream = text; });
    }

    core::DocumentNode& Window(core::WindowKind kind) {
        for (core::DocumentNode* node : document_.NodesOfLevel(core::NodeLevel::Window))
            if (node->Window()->Kind() == kind) return *node;
        throw std::logic_error("no such window");
    }
    core::DocumentNode& ScreenNode() { return document_.Screen(0); }

    // --- the user's edits, unsaved ---
    void EditTable(int n) {
        document_.EditItem<core::Biaog>(
            Window(core::WindowKind::Table), 0, core::fields::kAll,
            [n](core::Biaog& item) { item.document = TableWithCell("cell " + std::to_string(n)); });
    }
    void EditText(int n) {
        document_.EditItem<core::Wenb>(
            Window(core::WindowKind::Text), 0, core::fields::kAll,
            [n](core::Wenb& item) { item.stream = RtfOf("Hello text more " + std::to_string(n)); });
    }
    void EditSingleLine(int n) {
        SetSingleLine(Window(core::WindowKind::SingleLineText), "single " + std::to_string(n));
    }
    void EditStatic(int n) {
        document_.Edit(
            Window(core::WindowKind::StaticText), core::fields::kAll,
            [n](core::DocumentNode& node) { Static(node).stream = "static " + std::to_string(n); });
    }

    // --- the exports and builds ---
    compile::BuildOptions Options() const {
        const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5));
        compile::BuildOptions options;
        options.hooks = compile::StandardContentHooks([at] { return at; });
        options.gifFolder = Data() / "gif";
        return options;
    }
    compile::WholeBuildResult Build(compile::BuildOptions options) {
        const fs::path file = Out() / "screen.bin";
        document_.SetCurrentScreenFromNode(&ScreenNode());
        const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5));
        return compile::BuildOfflineFile(
            ScreenNode(), [file] { return compile::FileTarget(file); }, std::move(options),
            compile::StandardPlayScreenOnce(at));
    }
    // The unattended mode's build, the single-line window's text taken from
    // the override folder.
    compile::BuildOptions Unattended() {
        QFile text(QString::fromStdString((LedFolder() / "屏节行.txt").string()));
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(kOverrideText));
        compile::BuildOptions options = Options();
        options.overrides = LedFolder();
        return options;
    }
    fs::path LedFolder() const { return led_.path().toStdString(); }

    void SaveAs() {
        const core::BinarySaveResult saved =
            core::SaveBinaryProjectAs(document_, (Out() / "p1bin").string());
        EXPECT_TRUE(saved.ok) << saved.message;
    }
    void BuildForSend() {
        const auto built = Build(Options());
        EXPECT_EQ(built.state, compile::OfflineBuild::State::Done) << built.error;
    }
    void ExportToUdisk() {
        const auto built = Build(Options());
        ASSERT_EQ(built.state, compile::OfflineBuild::State::Done) << built.error;
        const auto copied = cardlink::CopyToUdisk(
            cardlink::BuiltData{built.file, (Out() / "screen.bin").string()}, Out().string());
        EXPECT_TRUE(copied.ok) << copied.message;
    }
    void BuildUnattended() {
        const auto built = Build(Unattended());
        EXPECT_EQ(built.state, compile::OfflineBuild::State::Done) << built.error;
    }
    // A renderer that throws while it draws the override text.
    void BuildUnattendedWithAThrowingRenderer() {
        compile::BuildOptions options = Unattended();
        const auto draw = options.hooks.renderStrip;
        options.hooks.renderStrip = [draw](core::PictureStore& pictures, core::Neir& window) {
            if (window.Content<core::DHWenb>()->stream == kOverrideText)
                throw std::runtime_error("renderer failed");
            return draw(pictures, window);
        };
        EXPECT_THROW(Build(std::move(options)), std::runtime_error);
    }

    QTemporaryDir data_;
    QTemporaryDir out_;
    QTemporaryDir led_;
    core::ProjectDocument& document_ = core::ProgramDocument();
};

struct Operation {
    const char* name;
    void (ExportsWriteNothing::*run)(int n);
};
struct Export {
    const char* name;
    void (ExportsWriteNothing::*run)();
};

TEST_F(ExportsWriteNothing, NoExportWritesTheWorkingProjectAfterAnyEdits) {
    const Operation edits[] = {
        {"table cell", &ExportsWriteNothing::EditTable},
        {"text item", &ExportsWriteNothing::EditText},
        {"single-line text", &ExportsWriteNothing::EditSingleLine},
        {"static text", &ExportsWriteNothing::EditStatic},
    };
    const Export exports[] = {
        {"另存为", &ExportsWriteNothing::SaveAs},
        {"发送's build", &ExportsWriteNothing::BuildForSend},
        {"U盘", &ExportsWriteNothing::ExportToUdisk},
        {"unattended override", &ExportsWriteNothing::BuildUnattended},
        {"override renderer throws", &ExportsWriteNothing::BuildUnattendedWithAThrowingRenderer},
    };
    const auto saved = HashesOf(Data());
    ASSERT_GE(saved.size(), 4u) << "the project's item files are in the data folder";
    std::mt19937 random(20261215);
    for (int step = 0; step < 24; ++step) {
        const Operation& edit = edits[random() % std::size(edits)];
        (this->*edit.run)(step);
        const Export& run = exports[random() % std::size(exports)];
        SCOPED_TRACE(std::string("step ") + std::to_string(step) + ": " + edit.name + ", then " +
                     run.name);
        const QByteArray records = RecordsOf(document_.Tree());
        const bool modified = document_.Modified();
        (this->*run.run)();
        EXPECT_EQ(HashesOf(Data()), saved);
        EXPECT_EQ(RecordsOf(document_.Tree()), records);
        EXPECT_EQ(document_.Modified(), modified);
    }
}

// An override build of a document without edits leaves it unmodified, so no
// "*" appears in the title, even when the renderer throws.
TEST_F(ExportsWriteNothing, AnOverrideBuildLeavesTheDocumentUnmodified) {
    const QByteArray records = RecordsOf(document_.Tree());
    BuildUnattended();
    BuildUnattendedWithAThrowingRenderer();
    EXPECT_FALSE(document_.Modified());
    EXPECT_EQ(RecordsOf(document_.Tree()), records);
    EXPECT_EQ(SingleLine(Window(core::WindowKind::SingleLineText)).stream, "single");
}

// 另存为 with unsaved edits, then the working project opened again without
// saving: it holds what was last saved, and the copy holds the edits.
TEST_F(ExportsWriteNothing, SaveAsThenReopenGivesTheLastSavedProject) {
    EditTable(1);
    EditText(1);
    SaveAs();
    ASSERT_TRUE(
        core::OpenProjectFile(document_, ProjectFile().string(), core::OpenMode::Replace).ok());
    core::DocumentNode& table = Window(core::WindowKind::Table);
    EXPECT_EQ(table.Window()->Items<core::Biaog>()->At(0).document, TableWithCell("A"));
    EXPECT_EQ(Window(core::WindowKind::Text).Window()->Items<core::Wenb>()->At(0).stream,
              RtfOf("Hello text"));
    ASSERT_TRUE(
        core::OpenProjectFile(document_, (Out() / "p1bin.qm").string(), core::OpenMode::Replace)
            .ok());
    EXPECT_EQ(Window(core::WindowKind::Table).Window()->Items<core::Biaog>()->At(0).document,
              TableWithCell("cell 1"));
    EXPECT_EQ(Window(core::WindowKind::Text).Window()->Items<core::Wenb>()->At(0).stream,
              RtfOf("Hello text more 1"));
}

}  // namespace

#ifdef VORLENTA_PROBE

// The probe's commands as its usage lists them: the words, then placeholders
// (upper case), options and optional groups in brackets.
std::vector<std::vector<std::string>> ProbeUsages() {
    QProcess probe;
    probe.start(VORLENTA_PROBE, {});
    EXPECT_NE(testsupport::ExitCodeAtEnd(probe, "the probe's usage"), 0);
    std::vector<std::vector<std::string>> usages;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardError()).split('\n')) {
        const QStringList tokens = line.split(' ', Qt::SkipEmptyParts);
        if (tokens.size() < 2 || tokens[0] != "probe") continue;
        std::vector<std::string> usage;
        for (qsizetype i = 1; i < tokens.size(); ++i) usage.push_back(tokens[i].toStdString());
        usages.push_back(std::move(usage));
    }
    return usages;
}

bool IsPlaceholder(const std::string& token) {
    return !token.empty() && std::isupper(static_cast<unsigned char>(token[0]));
}

class ProbeExportsWriteNothing : public ExportsWriteNothing {
  public:
    // The arguments that run `usage` on the project with nothing but files
    // and folders: none when it needs anything else (a card, a link, a
    // device, a code), or when it is the save of the project itself.
    std::optional<QStringList> ArgumentsOf(const std::vector<std::string>& usage) const {
        QStringList args;
        bool readsProject = false;
        for (size_t i = 0; i < usage.size(); ++i) {
            const std::string& token = usage[i];
            if (token == "write-xml") return std::nullopt;  // the save, whose files they are
            if (token == "|" || token.starts_with("(")) return std::nullopt;
            if (token.starts_with("[")) {
                // Of the optional groups, the data folder and the time.
                const std::string option = token.substr(1);
                if (option == "--work") args << "--work" << QString::fromStdString(Data().string());
                if (option == "--at")
                    args << "--at"
                         << "2026-01-02 03:04:05";
                while (i < usage.size() && !usage[i].ends_with("]")) ++i;
                continue;
            }
            if (!IsPlaceholder(token)) {
                args << QString::fromStdString(token);
                continue;
            }
            const auto value = ValueOf(token);
            if (!value) return std::nullopt;
            readsProject = readsProject || token == "PROJECT" || token == "IN";
            args << *value;
        }
        if (!readsProject) return std::nullopt;
        return args;
    }

    std::optional<QString> ValueOf(const std::string& placeholder) const {
        const auto out = [&](const char* name) {
            return QString::fromStdString((Out() / name).string());
        };
        if (placeholder == "PROJECT" || placeholder == "IN")
            return QString::fromStdString(ProjectFile().string());
        if (placeholder == "DIR" || placeholder == "OUT_DIR") return out("");
        if (placeholder.starts_with("OUT") || placeholder == "TARGET") return out("output");
        if (placeholder == "S" || placeholder == "P" || placeholder == "W" || placeholder == "N")
            return QString("0");
        if (placeholder == "K") return QString("1");
        return std::nullopt;
    }

    // A text item named outside the "rtf" folder in the project file: a save
    // moves it into "rtf", which no export may do.
    void NameTheTextOutsideItsFolder() {
        core::Wenb& text = Window(core::WindowKind::Text).Window()->Items<core::Wenb>()->At(0);
        const fs::path outside = Data() / "texts" / "t.rtf";
        fs::create_directories(outside.parent_path());
        fs::copy_file(text.FileName, outside);
        QFile project(QString::fromStdString(ProjectFile().string()));
        ASSERT_TRUE(project.open(QIODevice::ReadOnly));
        QByteArray xml = project.readAll();
        project.close();
        xml.replace(QByteArray::fromStdString(text.FileName),
                    QByteArray::fromStdString(outside.string()));
        ASSERT_TRUE(project.open(QIODevice::WriteOnly | QIODevice::Truncate));
        project.write(xml);
        project.close();
        ASSERT_TRUE(
            core::OpenProjectFile(document_, ProjectFile().string(), core::OpenMode::Replace).ok());
        ASSERT_EQ(Window(core::WindowKind::Text).Window()->Items<core::Wenb>()->At(0).FileName,
                  outside.string());
    }

    // The data folder's files but the builds' own output (the offline data
    // files) and the run-time locks.
    std::map<std::string, std::string> ProjectHashes() const {
        auto hashes = HashesOf(Data());
        const fs::path outputs = fs::relative(encode::OfflineDataFilePath(0).parent_path(), Data());
        const fs::path locks = fs::relative(platform::RuntimeDir(), Data());
        std::erase_if(hashes, [&](const auto& entry) {
            const fs::path file(entry.first);
            return *file.begin() == *outputs.begin() || *file.begin() == *locks.begin();
        });
        return hashes;
    }
};

// Every probe command that reads a project and needs no card, link or device
// (the project's own save aside) runs on it, and leaves every file of the
// data folder as it was.
TEST_F(ProbeExportsWriteNothing, NoProbeCommandWritesTheProjectsFiles) {
    NameTheTextOutsideItsFolder();
    const auto saved = ProjectHashes();
    int run = 0;
    for (const auto& usage : ProbeUsages()) {
        const auto args = ArgumentsOf(usage);
        if (!args) continue;
        SCOPED_TRACE(args->join(' ').toStdString());
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", QString::fromStdString(Root().string()));
        environment.remove("XDG_RUNTIME_DIR");
        probe.setProcessEnvironment(environment);
        probe.start(VORLENTA_PROBE, *args);
        testsupport::ExitCodeAtEnd(probe, "the probe: " + args->join(' ').toStdString());
        EXPECT_EQ(ProjectHashes(), saved);
        ++run;
    }
    EXPECT_GT(run, 0) << "the probe lists commands that read a project";
}

#endif
