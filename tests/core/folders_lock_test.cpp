// The locks on the folders that copies of the program read, decide and write
// in turn: one folder under two names is locked once, and a lock another copy
// holds is waited for a bounded time, on a stepped clock here, and then not
// had, naming the folder. "led_config.ini" is named under the lock too.
#include "core/folders_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/qt_app.h"
#include "core/kept_changes.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "platform/app_dir.h"
#include "platform/files/descriptor.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

namespace fs = std::filesystem;

// Another copy of the program holding the folder's lock: an open of its own.
platform::Descriptor HoldLock(const fs::path& folder) {
    platform::Descriptor held(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_TRUE(held.valid());
    EXPECT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
    return held;
}

class FoldersLockTest : public ::testing::Test {
  public:
    FoldersLockTest() { testsupport::EnsureQtApp<QGuiApplication>(); }
    fs::path Root() const { return fs::path(app_.Path("")).parent_path(); }

    TempAppDir app_;
};

TEST_F(FoldersLockTest, OneFolderUnderTwoNamesIsLockedOnce) {
    const fs::path folder = Root() / "x" / "vorlenta";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, Root() / "link");
    platform::SteppedClock clock;
    {
        const auto lock = FoldersLock::Take({folder, Root() / "x", Root() / "link", folder}, clock);
        ASSERT_TRUE(lock.ok()) << lock.failure().message;
        EXPECT_EQ(clock.Slept(), platform::WaitClock::Duration::zero()) << "nothing waited for";
        // Held: another copy's try is refused.
        const platform::Descriptor other(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
        EXPECT_NE(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    }
    const platform::Descriptor after(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    EXPECT_EQ(::flock(after.get(), LOCK_EX | LOCK_NB), 0) << "let go with the lock";
}

TEST_F(FoldersLockTest, ALockHeldElsewhereIsWaitedForABoundedTimeAndThenNamed) {
    const fs::path free = Root() / "free";
    const fs::path busy = Root() / "busy";
    fs::create_directories(free);
    fs::create_directories(busy);
    const platform::Descriptor held = HoldLock(busy);
    platform::SteppedClock clock;
    const auto lock = FoldersLock::Take({free, busy}, clock);
    ASSERT_FALSE(lock.ok());
    EXPECT_NE(lock.failure().message.find("“" + busy.string() + "”"), std::string::npos)
        << lock.failure().message;
    EXPECT_GE(clock.Slept(), FoldersLock::kMostWait);
    EXPECT_LT(clock.Slept(), FoldersLock::kMostWait + 2 * FoldersLock::kTryEvery);
    const platform::Descriptor other(::open(free.c_str(), O_RDONLY | O_DIRECTORY));
    EXPECT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0) << "none is held after it gives up";
}

TEST_F(FoldersLockTest, ALockLetGoWhileItIsWaitedForIsHad) {
    const fs::path busy = Root() / "busy";
    fs::create_directories(busy);
    std::optional<platform::Descriptor> held = HoldLock(busy);
    platform::SteppedClock clock;
    clock.HoldSleepers(true);
    std::optional<bool> had;
    std::thread waiting([&] { had = FoldersLock::Take({busy}, clock).ok(); });
    ASSERT_TRUE(clock.AwaitSleepers(1));
    held.reset();
    clock.Advance(FoldersLock::kTryEvery);
    waiting.join();
    EXPECT_EQ(had, true);
}

// "led_config.ini" names the working file only under the data folder's lock:
// while another copy keeps it, it is left as that copy wrote it.
TEST_F(FoldersLockTest, TheWorkingFileIsNamedForTheNextStartUnderTheLock) {
    const fs::path config = LedConfigPath();
    WriteBytes(config.string(), "another copy's kept changes");
    ProjectDocument document;
    document.SetFileName(app_.Path("工程.qm"));
    {
        const platform::Descriptor held = HoldLock(platform::DataDir());
        platform::SteppedClock clock;
        const auto remembered = RememberWorkingFile(document, clock);
        ASSERT_FALSE(remembered.ok());
        EXPECT_NE(remembered.failure().message.find(config.string()), std::string::npos)
            << remembered.failure().message;
        EXPECT_EQ(ReadLastProject(config), "another copy's kept changes");
    }
    platform::SteppedClock clock;
    const auto remembered = RememberWorkingFile(document, clock);
    ASSERT_TRUE(remembered.ok()) << remembered.failure().message;
    EXPECT_EQ(ReadLastProject(config), app_.Path("工程.qm"));
}

// A session end whose data folder is its home folder too (HOME=/x/vorlenta,
// XDG_DATA_HOME=/x), or reached by a link, ends: its changes are kept and
// told once.
TEST_F(FoldersLockTest, ASessionEndWhoseFoldersAreOneEnds) {
    const fs::path folder = Root() / "x" / "vorlenta";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, Root() / "home-link");
    const std::vector<KeptChangesFolder> folders = {
        {folder}, {Root() / "run", true}, {Root() / "home-link"}};
    ProjectDocument document;
    document.AddScreen(NewScreen());
    const auto kept = SaveProjectUnasked(document, folders);
    ASSERT_TRUE(kept.ok()) << kept.failure().message;
    EXPECT_EQ(ReadLastProject(folder / "led_config.ini"), kept.value());
    EXPECT_EQ(TakeKeptChangesNotes(folders), std::vector<std::string>{kept.value()});
}

}  // namespace
}  // namespace core::testing
