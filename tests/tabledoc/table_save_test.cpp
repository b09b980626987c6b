// The table's save by the program's one writer: a table saved through a link
// keeps the link and writes its target; one saved onto what is not a regular
// file is refused and leaves it alone; a table of mode 0600 is 0600 at every
// moment of its save; and a save whose folder cannot be synced after the
// rename is a save.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/special_files.h"
#include "sample_grids.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"

namespace tabledoc {
namespace {

namespace fs = std::filesystem;
using testsupport::EntryFacts;
using testsupport::ModeOf;

class TableSave : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorlenta-table-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        grid_.Model() = test::FullGrid();
    }
    void TearDown() override {
        std::error_code error;
        fs::permissions(dir_, fs::perms::owner_all, error);
        fs::remove_all(dir_, error);
    }

    // The bytes the table saves as.
    std::string Document() { return SaveGridDocument(grid_.Model(), ""); }
    std::string Saved(const fs::path& file) const {
        const std::string facts = EntryFacts(file);
        return facts.rfind("file ", 0) == 0 ? facts.substr(5) : facts;
    }

    fs::path dir_;
    Grid grid_;
};

TEST_F(TableSave, ThroughALinkTheLinkStaysAndItsTargetIsWritten) {
    fs::create_directories(dir_ / "tables");
    const fs::path target = dir_ / "tables" / "表.biaog";
    testsupport::PutBytes(target, "earlier");
    const fs::path link = dir_ / "表.biaog";
    fs::create_symlink("tables/表.biaog", link);
    ASSERT_EQ(grid_.GridSaveFile(link.string(), ""), 1);
    EXPECT_EQ(EntryFacts(link), "link to tables/表.biaog");
    EXPECT_EQ(Saved(target), Document());
    Grid reopened;
    EXPECT_EQ(reopened.GridOpenFile(link.string(), ""), 1);
    EXPECT_TRUE(testsupport::TemporariesOf(target).empty());
}

TEST_F(TableSave, OntoWhatIsNotARegularFileNothingIsWritten) {
    ASSERT_EQ(testsupport::MakeFifo(dir_ / "fifo"), "");
    fs::create_symlink("fifo", dir_ / "link-to-fifo.biaog");
    fs::create_directories(dir_ / "folder.biaog");
    std::vector<fs::path> targets = {dir_ / "fifo", dir_ / "link-to-fifo.biaog",
                                     dir_ / "folder.biaog", dir_ / "dangling.biaog"};
    fs::create_symlink("nothing", dir_ / "dangling.biaog");
    if (testsupport::MakeNullDevice(dir_ / "device").empty()) {
        fs::create_symlink("device", dir_ / "link-to-device.biaog");
        targets.push_back(dir_ / "link-to-device.biaog");
    }
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        const std::string before = EntryFacts(target);
        EXPECT_EQ(grid_.GridSaveFile(target.string(), ""), -1);
        EXPECT_EQ(EntryFacts(target), before);
    }
    EXPECT_EQ(EntryFacts(dir_ / "fifo"), "fifo");
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(testsupport::kSavingInfix), std::string::npos)
            << entry.path();
}

// What the folder saw during a save: each event's kind and name.
struct FolderEvent {
    uint32_t mask;
    std::string name;
};

std::vector<FolderEvent> ReadEvents(int watch) {
    std::vector<FolderEvent> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            events.push_back({event->mask, event->len > 0 ? std::string(event->name) : ""});
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return events;
}

// Watched by the kernel as it happens: the temporary is created and then
// never has its mode changed before it takes the table's name, which it
// then has with mode 0600. So it was 0600 from its creation on, even with
// no umask to narrow a wider creation.
TEST_F(TableSave, ATableOfMode0600Is0600AtEveryMomentOfItsSave) {
    const fs::path table = dir_ / "表.biaog";
    testsupport::PutBytes(table, "earlier");
    fs::permissions(table, fs::perms::owner_read | fs::perms::owner_write);
    for (const mode_t umask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE("umask " + std::to_string(umask));
        const testsupport::ScopedUmask mask(umask);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(),
                                      IN_CREATE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO),
                  0);
        ASSERT_EQ(grid_.GridSaveFile(table.string(), ""), 1);
        const std::vector<FolderEvent> events = ReadEvents(watch);
        ::close(watch);
        std::string temporary;
        std::vector<std::string> seen;
        for (const FolderEvent& e : events) {
            const bool ours = e.name.rfind("表.biaog.saving.", 0) == 0;
            if ((e.mask & IN_CREATE) && ours) temporary = e.name;
            const char* kind = (e.mask & IN_CREATE)       ? "create"
                               : (e.mask & IN_ATTRIB)     ? "attributes"
                               : (e.mask & IN_MOVED_FROM) ? "moved from"
                               : (e.mask & IN_MOVED_TO)   ? "moved to"
                                                          : "other";
            seen.push_back(std::string(kind) + " " + (ours ? "temporary" : e.name));
        }
        EXPECT_FALSE(temporary.empty());
        EXPECT_EQ(seen, (std::vector<std::string>{"create temporary", "moved from temporary",
                                                  "moved to 表.biaog"}));
        EXPECT_EQ(ModeOf(table), 0600);
        EXPECT_EQ(Saved(table), Document());
    }
}

// A folder the user may write in but not read: the table is saved (and
// reported saved) although its folder cannot be synced after the rename, and
// the grid hands that on for its caller to show.
TEST_F(TableSave, AFolderNotSyncedAfterTheRenameIsStillASave) {
    const fs::path table = dir_ / "表.biaog";
    testsupport::PutBytes(table, "earlier");
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::owner_exec);
    int32_t saved = 0;
    const std::string why = testsupport::RunBoundByFilePermissions(
        [&] { saved = grid_.GridSaveFile(table.string(), ""); });
    fs::permissions(dir_, fs::perms::owner_all);
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(Saved(table), Document());
    EXPECT_EQ(grid_.TakeSaveWarning().Take(),
              "文件“" + table.string() + "”已保存，但无法同步它所在的文件夹：权限不够");
}

}  // namespace
}  // namespace tabledoc
