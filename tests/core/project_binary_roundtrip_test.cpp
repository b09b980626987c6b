// Saving a document in the binary form and opening it again.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_binary_fields.h"
#include "core/project_binary_reader.h"
#include "core/project_binary_writer.h"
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

// Every stored value as text, in file order.
struct Collect {
    std::vector<std::string> values;
    void Text(const std::string& text) { values.push_back(text); }
    void Short(int32_t value) { values.push_back(std::to_string(value)); }
    void SignedShort(int32_t value) { Short(value); }
    void Flag(uint8_t flag) { Short(flag); }
    void Byte(uint8_t byte) { Short(byte); }
    template <size_t N>
    void Block(const std::array<uint8_t, N>& bytes) {
        values.emplace_back(bytes.begin(), bytes.end());
    }
};

template <class Record, class Fields>
std::vector<std::string> Values(const Record& record, Fields fields) {
    Collect collect;
    fields(collect, record);
    return collect.values;
}

#define FIELDS(name) [](auto& io, auto& r) { core::binary::name(io, r); }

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
        EXPECT_EQ(Values(*a.Screen(), FIELDS(ScreenFields)),
                  Values(*b.Screen(), FIELDS(ScreenFields)));
        EXPECT_EQ(b.Screen()->frame.Width(), b.Screen()->w);
        ASSERT_EQ(a.ChildCount(), b.ChildCount());
        for (size_t p = 0; p < a.ChildCount(); ++p) {
            EXPECT_EQ(Values(*a.Child(p).Program(), FIELDS(ProgramFields)),
                      Values(*b.Child(p).Program(), FIELDS(ProgramFields)));
            ASSERT_EQ(a.Child(p).ChildCount(), b.Child(p).ChildCount());
            for (size_t w = 0; w < a.Child(p).ChildCount(); ++w) {
                const core::Neir& wa = *a.Child(p).Child(w).Window();
                const core::Neir& wb = *b.Child(p).Child(w).Window();
                SCOPED_TRACE(wa.typet);
                EXPECT_EQ(Values(wa, FIELDS(WindowFields)), Values(wb, FIELDS(WindowFields)));
                EXPECT_EQ(wa.content.index(), wb.content.index());
                if (auto* items = wa.Items<core::Tuw>()) {
                    ASSERT_EQ(items->Size(), wb.Items<core::Tuw>()->Size());
                    for (size_t i = 0; i < items->Size(); ++i) {
                        core::Tuw before = items->At(i), after = wb.Items<core::Tuw>()->At(i);
                        extracted.push_back(ReadFile(after.FileN));
                        before.FileN = after.FileN;
                        EXPECT_EQ(Values(before, FIELDS(TuwFields)),
                                  Values(after, FIELDS(TuwFields)));
                    }
                }
                if (auto* items = wa.Items<core::Wenb>()) {
                    const core::Wenb& after = wb.Items<core::Wenb>()->At(0);
                    core::Wenb before = items->At(0);
                    extracted.push_back(after.stream);
                    EXPECT_EQ(ReadFile(after.FileName), after.stream);
                    before.FileName = after.FileName;
                    EXPECT_EQ(Values(before, FIELDS(PagedItemFields)),
                              Values(after, FIELDS(PagedItemFields)));
                }
                if (auto* items = wa.Items<core::Biaog>()) {
                    const core::Biaog& after = wb.Items<core::Biaog>()->At(0);
                    core::Biaog before = items->At(0);
                    extracted.push_back(ReadFile(after.FileName));
                    before.FileName = after.FileName;
                    EXPECT_EQ(Values(before, FIELDS(PagedItemFields)),
                              Values(after, FIELDS(PagedItemFields)));
                }
                if (auto* items = wa.Items<core::Dongh>()) {
                    const core::Dongh& after = wb.Items<core::Dongh>()->At(0);
                    core::Dongh before = items->At(0);
                    extracted.push_back(ReadFile(after.name));
                    before.name = after.name;
                    EXPECT_EQ(Values(before, FIELDS(DonghFields)),
                              Values(after, FIELDS(DonghFields)));
                }
                if (auto* text = wa.Content<core::DHWenb>()) {
                    core::DHWenb before = *text;
                    const core::DHWenb& after = *wb.Content<core::DHWenb>();
                    EXPECT_EQ(after.stream, before.stream);
                    EXPECT_EQ(after.FileName, "");
                    EXPECT_EQ(after.wbFile, 0);
                    before.FileName.clear();
                    EXPECT_EQ(Values(before, FIELDS(DHWenbFields)),
                              Values(after, FIELDS(DHWenbFields)));
                }
                if (auto* text = wa.Content<core::JZWenb>()) {
                    core::JZWenb before = *text;
                    const core::JZWenb& after = *wb.Content<core::JZWenb>();
                    EXPECT_EQ(after.stream, before.stream);
                    before.FileName.clear();
                    EXPECT_EQ(Values(before, FIELDS(JZWenbFields)),
                              Values(after, FIELDS(JZWenbFields)));
                }
                if (auto* clock = wa.Content<core::Shiz>()) {
                    EXPECT_EQ(Values(*clock, FIELDS(ShizFields)),
                              Values(*wb.Content<core::Shiz>(), FIELDS(ShizFields)));
                }
                if (auto* countdown = wa.Content<core::Jis>()) {
                    EXPECT_EQ(Values(*countdown, FIELDS(JisFields)),
                              Values(*wb.Content<core::Jis>(), FIELDS(JisFields)));
                }
            }
        }
    }
    // Byte for byte, in item order.
    EXPECT_EQ(extracted, project.files);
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
