// Saving a document in the binary form and opening it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/globals.h"
#include "core/project_binary_fields.h"
#include "core/project_binary_reader.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "full_project.h"
#include "project_binary_fixture.h"
#include "project_xml_test_support.h"

namespace {

using binary_test::PatternBytes;
using binary_test::ReadFile;
using binary_test::WriteFile;

class BinaryRoundTrip : public ::testing::Test {
  protected:
    binary_test::TempAppDir app;
};

// What the binary form gives back of a value: shorts keep their low 16 bits
// (the schedule values signed), flags are 0 or 1.
struct Narrow {
    void Text(std::string&) {}
    void Short(int32_t& value) { value = static_cast<uint16_t>(value); }
    void SignedShort(int32_t& value) { value = static_cast<int16_t>(value); }
    void Flag(uint8_t& flag) { flag = flag != 0; }
    void Byte(uint8_t&) {}
    template <size_t N>
    void Block(std::array<uint8_t, N>&) {}
};

TEST_F(BinaryRoundTrip, FullProjectComesBackWithItsFiles) {
    core::DocumentTree original;
    core::testing::BuildFullProject(original);
    // The item files the project names, of both block forms.
    const std::vector<std::pair<const char*, size_t>> itemFiles = {{"tuw/图片一.bmp", 512},
                                                                   {"tuw/说明.TXT", 100},
                                                                   {"dongh/烟花.gif", 1024},
                                                                   {"rtf/4242.biaog", 511}};
    std::map<std::string, std::string> contents;
    for (const auto& [name, size] : itemFiles) {
        const auto path = app.Path() / name;
        contents[path.string()] = PatternBytes(size, static_cast<int>(size));
        WriteFile(path, contents[path.string()]);
    }
    const auto file = app.Path() / "全部.qm";
    const core::BinarySaveResult saved = core::SaveBinaryProject(file, original);
    ASSERT_TRUE(saved.ok) << saved.message;
    // The baud rate 115200 and the negative positions do not fit their fields.
    EXPECT_FALSE(saved.notes.empty());

    core::ProjectDocument& tree = core::ProgramDocument();
    const auto opened = core::OpenProjectFile(tree, file.string(), core::OpenMode::Replace);
    ASSERT_TRUE(opened.ok()) << opened.failure().message;

    // What the binary form is expected to give back.
    core::DocumentTree expected;
    core::testing::BuildFullProject(expected);
    Narrow narrow;
    for (const auto* node : expected.NodesOfLevel(core::NodeLevel::Screen))
        core::binary::ScreenFields(narrow, *const_cast<core::DocumentNode*>(node)->Screen());
    for (const auto* node : expected.NodesOfLevel(core::NodeLevel::Program))
        core::binary::ProgramFields(narrow, *const_cast<core::DocumentNode*>(node)->Program());
    const auto windowsBefore = expected.NodesOfLevel(core::NodeLevel::Window);
    const auto windowsAfter = tree.NodesOfLevel(core::NodeLevel::Window);
    ASSERT_EQ(windowsBefore.size(), windowsAfter.size());
    int filesChecked = 0;
    // The extracted file holds the original bytes; the record names it.
    auto takePath = [&](std::string& before, const std::string& after) {
        EXPECT_TRUE(binary_test::ReadFile(after) == contents[before]) << before;
        EXPECT_EQ(std::filesystem::path(after).parent_path().parent_path(), app.Path());
        before = after;
        ++filesChecked;
    };
    for (size_t i = 0; i < windowsBefore.size(); ++i) {
        core::Neir& before = *windowsBefore[i]->Window();
        const core::Neir& after = *windowsAfter[i]->Window();
        core::binary::WindowFields(narrow, before);
        if (auto* items = before.Items<core::Tuw>())
            for (size_t n = 0; n < items->Size(); ++n)
                takePath(items->At(n).FileN, after.Items<core::Tuw>()->At(n).FileN);
        if (auto* items = before.Items<core::Dongh>())
            for (size_t n = 0; n < items->Size(); ++n)
                takePath(items->At(n).name, after.Items<core::Dongh>()->At(n).name);
        if (auto* items = before.Items<core::Biaog>())
            for (size_t n = 0; n < items->Size(); ++n)
                takePath(items->At(n).FileName, after.Items<core::Biaog>()->At(n).FileName);
        if (auto* items = before.Items<core::Wenb>()) {
            for (size_t n = 0; n < items->Size(); ++n) {
                const core::Wenb& read = after.Items<core::Wenb>()->At(n);
                EXPECT_EQ(binary_test::ReadFile(read.FileName), read.stream);
                EXPECT_EQ(std::filesystem::path(read.FileName).parent_path(), app.Path() / "rtf");
                items->At(n).FileName = read.FileName;
            }
        }
        // Single-line and static texts come back in the record, without a file.
        if (auto* text = before.Content<core::DHWenb>()) {
            text->FileName.clear();
            text->wbFile = 0;
        }
        if (auto* text = before.Content<core::JZWenb>()) text->FileName.clear();
    }
    EXPECT_EQ(filesChecked, 4);
    EXPECT_EQ(core::testing::StoredFields(tree), core::testing::StoredFields(expected));
}

// A project without a screen is the end marker alone, and it opens again as
// an empty project in place of what the document held.
TEST_F(BinaryRoundTrip, AProjectWithoutScreensOpensAgainEmpty) {
    const auto file = app.Path() / "空.qm";
    ASSERT_TRUE(core::SaveBinaryProject(file, core::DocumentTree{}).ok);
    EXPECT_EQ(ReadFile(file), std::string("\x03\0\0\0zmw", 7));

    core::ProjectDocument& tree = core::ProgramDocument();
    tree.AddScreen(core::NewScreen());
    const auto opened = core::OpenProjectFile(tree, file.string(), core::OpenMode::Replace);
    ASSERT_TRUE(opened.ok()) << opened.failure().message;
    EXPECT_EQ(opened.value(), core::ProjectForm::Binary);
    EXPECT_TRUE(tree.Empty());
    EXPECT_EQ(tree.Selected(), nullptr);
    EXPECT_EQ(app.Files(), std::vector<std::string>{"空.qm"});
}

TEST_F(BinaryRoundTrip, SavingTwiceWritesTheSameFile) {
    core::DocumentTree original;
    core::testing::BuildFullProject(original);
    const auto first = app.Path() / "1.qm";
    const auto second = app.Path() / "2.qm";
    // The file is an export: a text item keeps the name it had (none is
    // given), and no file but the project's own is written.
    const auto* text = original.NodesOfLevel(core::NodeLevel::Window)[1]->Window();  // "文本"
    ASSERT_NE(text->Items<core::Wenb>(), nullptr);
    const std::string name = text->Items<core::Wenb>()->At(0).FileName;
    const auto filesBefore = app.Files();
    ASSERT_TRUE(core::SaveBinaryProject(first, original).ok);
    ASSERT_TRUE(core::SaveBinaryProject(second, original).ok);
    EXPECT_EQ(text->Items<core::Wenb>()->At(0).FileName, name);
    auto filesAfter = filesBefore;
    filesAfter.insert(filesAfter.end(), {"1.qm", "2.qm"});
    std::sort(filesAfter.begin(), filesAfter.end());
    EXPECT_EQ(app.Files(), filesAfter);
    EXPECT_EQ(ReadFile(first), ReadFile(second));
}

}  // namespace
