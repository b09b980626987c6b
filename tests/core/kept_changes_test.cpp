// The changes a session end keeps without a question: in the first folder
// where a new file can be made and written (the data folder, the runtime
// folder, the home folder), under a name claimed by making it, with a note
// that tells the next start where they are. A second copy ending after the
// first keeps its own file and leaves "led_config.ini" naming the first's.
#include "core/kept_changes.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "project_xml_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class KeptChangesTest : public ::testing::Test {
  public:
    KeptChangesTest() { testsupport::EnsureQtApp<QGuiApplication>(); }

    fs::path Root() const { return fs::path(app_.Path("")).parent_path(); }
    // The three folders, each under the test's own.
    std::vector<core::KeptChangesFolder> Folders() const {
        return {{Root() / "data"}, {Root() / "run", true}, {Root() / "home"}};
    }
    fs::path Folder(size_t i) const { return Folders()[i].path; }
    // A folder nothing can be made in, whoever runs the test: a file
    // stands where it would be.
    void Block(const fs::path& folder) const { Put(folder, "not a folder"); }

    // A changed project named `name`, without a file.
    void Change(core::ProjectDocument& document, const std::string& name) const {
        core::Scrn screen = core::NewScreen();
        screen.Name = name;
        document.AddScreen(std::move(screen));
    }

    static std::string ScreenName(const std::string& file) {
        core::ProjectDocument reopened;
        EXPECT_TRUE(core::OpenProjectFile(reopened, file, core::OpenMode::Replace).ok());
        return reopened.Empty() ? std::string() : reopened.Screen(0).Screen()->Name;
    }

    core::testing::TempAppDir app_;
};

TEST_F(KeptChangesTest, TheChangesGoWhereTheyCanBeWrittenAndTheNextStartIsTold) {
    struct Case {
        const char* what;
        int blocked;  // how many of the folders, from the first, take nothing
    };
    const Case cases[] = {
        {"the data folder", 0},
        {"the data folder cannot be written: the runtime folder", 1},
        {"neither: the home folder", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Root() / "data");
        fs::remove_all(Root() / "run");
        fs::remove_all(Root() / "home");
        for (int i = 0; i < c.blocked; ++i) Block(Folder(static_cast<size_t>(i)));
        core::ProjectDocument document;
        Change(document, c.what);

        const auto kept = core::SaveProjectUnasked(document, Folders());
        ASSERT_TRUE(kept.ok()) << kept.failure().message;
        EXPECT_EQ(fs::path(kept.value()).parent_path(), Folder(static_cast<size_t>(c.blocked)));
        EXPECT_EQ(ScreenName(kept.value()), c.what) << "the changes are in it";
        EXPECT_EQ(document.FileName(), kept.value());
        EXPECT_FALSE(document.Modified());
        const fs::path config = Folder(0) / "led_config.ini";
        if (c.blocked == 0)
            EXPECT_EQ(core::ReadLastProject(config), kept.value()) << "the next start opens it";

        EXPECT_EQ(core::TakeKeptChangesNotes(Folders()), std::vector<std::string>{kept.value()})
            << "the next start says where they are";
        EXPECT_TRUE(core::TakeKeptChangesNotes(Folders()).empty()) << "once";
        for (int i = 0; i < c.blocked; ++i)
            EXPECT_EQ(Bytes(Folder(static_cast<size_t>(i))), "not a folder");
    }

    // Nowhere to write: every reason is given, and the project stays changed.
    fs::remove_all(Root() / "data");
    fs::remove_all(Root() / "run");
    fs::remove_all(Root() / "home");
    for (const core::KeptChangesFolder& folder : Folders()) Block(folder.path);
    core::ProjectDocument document;
    Change(document, "无处");
    const auto kept = core::SaveProjectUnasked(document, Folders());
    ASSERT_FALSE(kept.ok());
    for (const core::KeptChangesFolder& folder : Folders())
        EXPECT_NE(kept.failure().message.find(folder.path.string()), std::string::npos)
            << kept.failure().message;
    EXPECT_TRUE(document.Modified());
}

TEST_F(KeptChangesTest, ASecondCopyEndingAfterTheFirstKeepsItsOwnFileAndBothAreTold) {
    core::ProjectDocument first;
    core::ProjectDocument second;
    Change(first, "第一");
    Change(second, "第二");
    const auto one = core::SaveProjectUnasked(first, Folders());
    const auto two = core::SaveProjectUnasked(second, Folders());
    ASSERT_TRUE(one.ok() && two.ok());
    ASSERT_NE(one.value(), two.value());
    EXPECT_EQ(ScreenName(one.value()), "第一");
    EXPECT_EQ(ScreenName(two.value()), "第二");
    const fs::path config = Folder(0) / "led_config.ini";
    EXPECT_EQ(core::ReadLastProject(config), one.value())
        << "the first copy's kept changes are not named away";
    EXPECT_EQ(core::TakeKeptChangesNotes(Folders()),
              (std::vector<std::string>{one.value(), two.value()}));

    // Once a start has told them, the next end names its own.
    core::ProjectDocument third;
    Change(third, "第三");
    const auto three = core::SaveProjectUnasked(third, Folders());
    ASSERT_TRUE(three.ok());
    EXPECT_EQ(core::ReadLastProject(config), three.value());
}

TEST_F(KeptChangesTest, AClaimNeverGivesANameItDidNotMake) {
    const fs::path folder = Root() / "claims";
    fs::create_directories(folder);
    const std::string stem = "未保存的项目-20260101-000000";
    const auto name = [&](int n) {
        return folder / (n == 1 ? stem + ".qm" : stem + "-" + std::to_string(n) + ".qm");
    };
    for (int n = 1; n <= 999; ++n) Put(name(n), "taken " + std::to_string(n));
    fs::create_symlink(Root() / "elsewhere.qm", name(1000));

    const auto claimed = core::ClaimUnusedProjectName(folder, stem);
    EXPECT_FALSE(claimed.ok()) << "claimed " << claimed.value();
    for (int n = 1; n <= 999; ++n) ASSERT_EQ(Bytes(name(n)), "taken " + std::to_string(n));
    EXPECT_FALSE(fs::exists(Root() / "elsewhere.qm")) << "nothing made through the link";

    fs::remove(name(500));
    const auto freed = core::ClaimUnusedProjectName(folder, stem);
    ASSERT_TRUE(freed.ok()) << freed.failure().message;
    EXPECT_EQ(freed.value(), name(500));
    EXPECT_TRUE(fs::is_regular_file(name(500)));
    EXPECT_EQ(fs::file_size(name(500)), 0u);
}

}  // namespace
