// Saving a document in the binary form and opening it again.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_binary_fields.h"
#include "core/project_binary_reader.h"
#include "core/project_binary_writer.h"
#include "core/records_json.h"
#include "project_binary_fixture.h"

namespace {

using binary_test::PatternBytes;
using binary_test::ReadFile;
using binary_test::WriteFile;

// Gives every stored field a value of its own, away from the defaults.
struct Distinct {
    int n = 0;
    void Text(std::string& text) { text = "值" + std::to_string(++n) + "é"; }
    void Short(int32_t& value) { value = 100 + ++n; }
    void SignedShort(int32_t& value) { value = -(++n); }
    void Flag(uint8_t& flag) { flag = (++n % 2); }
    void Byte(uint8_t& byte) { byte = static_cast<uint8_t>(++n); }
    template <size_t N>
    void Block(std::array<uint8_t, N>& bytes) {
        for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<uint8_t>((i + ++n) % 4);
    }
};

// The path of an item's file: the reader replaces it with the extracted file.
const char* PathKey(const std::string& typet) {
    if (typet == "图文") return "FileN";
    if (typet == "动画") return "name";
    return "FileName";
}

// The window as JSON, with the paths of its item files taken out into `paths`.
QJsonObject WindowJson(const core::Neir& window, std::vector<std::string>& paths) {
    QJsonObject json = core::ToJson(window);
    const QString key = PathKey(window.typet);
    QJsonValue content = json.value("content");
    auto strip = [&](QJsonObject item) {
        if (!item.contains(key)) return item;
        paths.push_back(item.value(key).toString().toStdString());
        item.remove(key);
        return item;
    };
    if (content.isArray()) {
        QJsonArray items;
        for (const auto& item : content.toArray()) items.append(strip(item.toObject()));
        content = items;
    } else if (content.isObject()) {
        content = strip(content.toObject());
    }
    json.insert("content", content);
    return json;
}

// A document with every window kind, every stored field set, and item files.
struct Project {
    std::filesystem::path source;    // where the item files live before saving
    std::vector<std::string> files;  // their contents, in item order

    std::string AddFile(const std::string& name, size_t size) {
        const auto path = source / name;
        files.push_back(PatternBytes(size, static_cast<int>(files.size()) + 1));
        WriteFile(path, files.back());
        return path.string();
    }

    void Build(core::DocumentTree& tree) {
        Distinct distinct;
        core::Scrn screen = core::NewScreen();
        core::binary::ScreenFields(distinct, screen);
        screen.w = 320;
        screen.h = 96;
        screen.BTL = 9600;
        core::DocumentNode& screenNode = tree.AddScreen(std::move(screen));
        core::Prgrm program = core::NewProgram();
        core::binary::ProgramFields(distinct, program);
        core::DocumentNode& programNode = tree.AddProgram(screenNode, std::move(program));

        for (const auto& info : core::WindowCommands()) {
            auto window = core::NewWindow(info.command, *screenNode.Screen());
            const std::string typet = window->typet;
            core::binary::WindowFields(distinct, *window);
            window->typet = typet;
            window->w = 64;
            window->h = 32;
            if (auto* items = window->Items<core::Tuw>()) {
                for (const char* name : {"a.bmp", "b.bmp"}) {
                    auto& item = items->Append(core::NewTuw({}));
                    core::binary::TuwFields(distinct, item);
                    item.FileN = AddFile(name, name[0] == 'a' ? 512 : 100);
                }
                // Two pictures of the same name.
                auto& item = items->Append(core::NewTuw({}));
                item.FileN = AddFile("dup/a.bmp", 1024);
            }
            if (auto* items = window->Items<core::Wenb>()) {
                auto& item = items->Append(core::NewWenb());
                core::binary::PagedItemFields(distinct, item);
                item.FileName.clear();
                item.stream = "{\\rtf1 " + PatternBytes(600, 9) + "}";
                files.push_back(item.stream);
            }
            if (auto* items = window->Items<core::Biaog>()) {
                auto& item = items->Append(core::NewBiaog({}));
                core::binary::PagedItemFields(distinct, item);
                item.FileName = AddFile("t.biaog", 511);
            }
            if (auto* items = window->Items<core::Dongh>()) {
                auto& item = items->Append(core::NewDongh({}, {}));
                core::binary::DonghFields(distinct, item);
                item.name = AddFile("g.gif", 513);
            }
            if (auto* text = window->Content<core::DHWenb>()) {
                core::binary::DHWenbFields(distinct, *text);
                text->FileName.clear();
                text->stream = "第一行\r\n second\r\n";
            }
            if (auto* text = window->Content<core::JZWenb>()) {
                core::binary::JZWenbFields(distinct, *text);
                text->FileName.clear();
                text->stream = "静止\r\n";
            }
            if (auto* clock = window->Content<core::Shiz>())
                core::binary::ShizFields(distinct, *clock);
            if (auto* countdown = window->Content<core::Jis>())
                core::binary::JisFields(distinct, *countdown);
            tree.AddWindow(programNode, std::move(window));
        }
        // A window of a kind without content, and an empty picture window.
        auto other = std::make_unique<core::Neir>();
        other->Name = "温湿度";
        other->typet = "温湿度";
        other->w = other->h = 8;
        tree.AddWindow(programNode, std::move(other));
        auto empty = core::NewWindow(core::WindowCommand::PictureText, *screenNode.Screen());
        tree.AddWindow(programNode, std::move(empty));

        // A second screen with a program and no windows.
        core::DocumentNode& second = tree.AddScreen(core::NewScreen());
        tree.AddProgram(second, core::NewProgram());
    }
};

class BinaryRoundTrip : public ::testing::Test {
  protected:
    binary_test::TempAppDir app;
    QTemporaryDir sourceDir;
    Project project{sourceDir.path().toStdString(), {}};
};

TEST_F(BinaryRoundTrip, RecordsAndEmbeddedFilesComeBack) {
    core::DocumentTree original;
    project.Build(original);
    const auto file = app.Path() / "project.qm";
    const core::BinarySaveResult saved = core::SaveBinaryProject(file, original);
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_TRUE(saved.notes.empty());

    core::DocumentTree& tree = core::ProjectTree();
    const core::BinaryOpenResult opened = core::OpenBinaryProject(file, tree);
    ASSERT_TRUE(opened.ok) << opened.message;

    ASSERT_EQ(tree.ScreenCount(), original.ScreenCount());
    std::vector<std::string> extracted;
    for (size_t s = 0; s < tree.ScreenCount(); ++s) {
        const core::DocumentNode& a = original.Screen(s);
        const core::DocumentNode& b = tree.Screen(s);
        QJsonObject screenBefore = core::ToJson(*a.Screen(), core::Secrets::Clear);
        QJsonObject screenAfter = core::ToJson(*b.Screen(), core::Secrets::Clear);
        // The reader sizes the frame; a new screen's frame has no size yet.
        EXPECT_EQ(b.Screen()->frame.Width(), b.Screen()->w);
        EXPECT_EQ(b.Screen()->frame.Height(), b.Screen()->h);
        screenBefore.remove("frame");
        screenAfter.remove("frame");
        EXPECT_EQ(screenBefore, screenAfter);
        ASSERT_EQ(a.ChildCount(), b.ChildCount());
        for (size_t p = 0; p < a.ChildCount(); ++p) {
            EXPECT_EQ(core::ToJson(*a.Child(p).Program()), core::ToJson(*b.Child(p).Program()));
            ASSERT_EQ(a.Child(p).ChildCount(), b.Child(p).ChildCount());
            for (size_t w = 0; w < a.Child(p).ChildCount(); ++w) {
                const core::Neir& before = *a.Child(p).Child(w).Window();
                const core::Neir& after = *b.Child(p).Child(w).Window();
                SCOPED_TRACE(before.typet);
                std::vector<std::string> pathsBefore, pathsAfter;
                EXPECT_EQ(WindowJson(before, pathsBefore), WindowJson(after, pathsAfter));
                const auto kind = after.Kind();
                for (const auto& path : pathsAfter) {
                    if (kind == core::WindowKind::SingleLineText ||
                        kind == core::WindowKind::StaticText) {
                        // Their text comes back in the record, with no file.
                        EXPECT_EQ(path, "");
                    } else if (kind == core::WindowKind::Text) {
                        EXPECT_EQ(binary_test::ReadFile(path),
                                  after.Items<core::Wenb>()->At(0).stream);
                        extracted.push_back(after.Items<core::Wenb>()->At(0).stream);
                    } else {
                        extracted.push_back(ReadFile(path));
                    }
                }
            }
        }
    }
    // Byte for byte, in item order.
    ASSERT_EQ(extracted.size(), project.files.size());
    for (size_t i = 0; i < extracted.size(); ++i)
        EXPECT_TRUE(extracted[i] == project.files[i]) << "file " << i;
    // Named after the stored names, numbered so that none is overwritten.
    const std::vector<std::string> expectedNames = {"biaog/1t.biaog", "dongh/1g.gif", "tuw/1a.bmp",
                                                    "tuw/1b.bmp", "tuw/2a.bmp"};
    std::vector<std::string> names;
    for (const auto& f : app.Files())
        if (f.rfind("rtf/", 0) != 0 && f != "project.qm") names.push_back(f);
    EXPECT_EQ(names, expectedNames);

    // The window read last is selected and its screen is current.
    const core::DocumentNode* lastWindow = tree.NodesOfLevel(core::NodeLevel::Window).back();
    EXPECT_EQ(tree.Selected(), lastWindow);
    EXPECT_EQ(core::CurrentScreen, tree.Screen(0).Screen());
}

TEST_F(BinaryRoundTrip, SavingTwiceWritesTheSameFile) {
    core::DocumentTree original;
    project.Build(original);
    const auto first = app.Path() / "1.qm";
    const auto second = app.Path() / "2.qm";
    ASSERT_TRUE(core::SaveBinaryProject(first, original).ok);
    // Text items got their file names in the first save and keep them.
    const auto* text = original.NodesOfLevel(core::NodeLevel::Window)[1]->Window();
    ASSERT_NE(text->Items<core::Wenb>(), nullptr);
    const std::string name = text->Items<core::Wenb>()->At(0).FileName;
    EXPECT_EQ(std::filesystem::path(name).parent_path(), app.Path() / "rtf");
    ASSERT_TRUE(core::SaveBinaryProject(second, original).ok);
    EXPECT_EQ(text->Items<core::Wenb>()->At(0).FileName, name);
    EXPECT_EQ(ReadFile(first), ReadFile(second));
}

}  // namespace
