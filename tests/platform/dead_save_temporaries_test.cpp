// A save killed half-way leaves its temporary; the next save of the same
// file removes it, and never the temporary of a save still running, nor
// anything that is not a dead save's temporary of that file.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../support/process_wait.h"
#include "../support/special_files.h"
#include "platform/files/atomic_file.h"
#include "platform/files/save_temporaries.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EntryFacts;
using testsupport::PutBytes;
using testsupport::TemporariesOf;

class DeadSaveTemporariesTest : public ::testing::Test {
  protected:
    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }
    QTemporaryDir dir_;
};

std::vector<std::string> Names(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const fs::path& path : paths) names.push_back(path.filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Save(const fs::path& file, const char* bytes) {
    platform::SaveReport report = platform::WriteFileAtomically(file.string(), bytes);
    ASSERT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(report.warning.Take(), "");
}

// A temporary a save of `file` would make, named by the writer itself, with
// `bytes` in it and nobody holding it: what a save killed half-way leaves.
fs::path DeadTemporary(const fs::path& file, std::mt19937_64& random, const char* bytes) {
    const fs::path path = file.parent_path() / platform::TemporaryName(file.filename(), random);
    PutBytes(path, bytes);
    return path;
}

// What is removed and what stays beside a file when it is saved: only
// temporaries of that file's name, regular files of our own with one name,
// that no save holds. A file of the user's named like a temporary (the
// file's name, ".saving." and 16 hex digits) is the user's.
TEST_F(DeadSaveTemporariesTest, OnlyDeadSavesTemporariesOfTheFileGo) {
    const fs::path file = Dir() / "工程.qm";
    PutBytes(file, "earlier");
    std::mt19937_64 random(7);
    DeadTemporary(file, random, "a dead save's");
    DeadTemporary(file, random, "another dead save's");
    // Not ours to remove:
    const fs::path others = DeadTemporary(Dir() / "其他.qm", random, "another file's");
    const std::string stem = file.string() + ".saving.";
    PutBytes(stem + "not-a-temporary", "named alike");
    PutBytes(stem + "0123456789abcdef", "the user's, named alike");
    PutBytes(Dir() / "target", "a link's target");
    const fs::path link = Dir() / platform::TemporaryName(file.filename(), random);
    fs::create_symlink("target", link);
    const fs::path twoNames = DeadTemporary(file, random, "two names");
    fs::create_hard_link(twoNames, Dir() / "second name");
    std::vector<std::string> expected = {link.filename(), twoNames.filename(),
                                         "工程.qm.saving.not-a-temporary",
                                         "工程.qm.saving.0123456789abcdef"};
    if (::geteuid() == 0) {
        const fs::path othersUser = DeadTemporary(file, random, "another user's");
        ASSERT_EQ(::chown(othersUser.c_str(), 1234, 1234), 0);
        expected.push_back(othersUser.filename());
    }
    Save(file, "new");
    EXPECT_EQ(EntryFacts(file), "file new");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(TemporariesOf(file)), expected);
    EXPECT_EQ(EntryFacts(stem + "0123456789abcdef"), "file the user's, named alike");
    EXPECT_EQ(EntryFacts(others), "file another file's");
    EXPECT_EQ(EntryFacts(Dir() / "target"), "file a link's target");
}

// Two files whose long names share far more than a temporary's name keeps of
// them: a save of one leaves the other's dead temporary, which the other's
// next save removes. Every temporary's name stays within a folder's 255
// bytes.
TEST_F(DeadSaveTemporariesTest, ASaveOfALongNameLeavesTheTemporariesOfAnotherNamedAlike) {
    const std::string shared(240, 'x');
    const fs::path first = Dir() / (shared + "-1.qm"), second = Dir() / (shared + "-2.qm");
    PutBytes(first, "earlier");
    PutBytes(second, "earlier");
    std::mt19937_64 random(11);
    const fs::path secondsDead = DeadTemporary(second, random, "the second's dead save");
    ASSERT_LE(secondsDead.filename().string().size(), 255u);
    Save(first, "new");
    EXPECT_EQ(EntryFacts(secondsDead), "file the second's dead save");
    Save(second, "new");
    EXPECT_EQ(EntryFacts(secondsDead), "missing");
    EXPECT_EQ(EntryFacts(first), "file new");
    EXPECT_EQ(EntryFacts(second), "file new");
}

// A temporary whose lock is held by an open file of this process belongs to a
// live save: it stays, as does the save's own after it.
TEST_F(DeadSaveTemporariesTest, ATemporaryHeldByALiveSaveStays) {
    const fs::path file = Dir() / "表.biaog";
    PutBytes(file, "earlier");
    platform::AtomicFile running(file.string());
    ASSERT_TRUE(running.IsOpen());
    ASSERT_TRUE(running.Append("running", 7));
    const std::string held = running.TemporaryPath();
    Save(file, "beside it");
    EXPECT_EQ(EntryFacts(held), "file running");
    EXPECT_EQ(EntryFacts(file), "file beside it");
    platform::SaveReport report = running.Commit();
    ASSERT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(report.warning.Take(), "");
    EXPECT_EQ(EntryFacts(file), "file running");
    EXPECT_TRUE(TemporariesOf(file).empty());
}

#ifdef INTERRUPTED_SAVE
// Saves killed right after their temporary was made leave it; the next save
// removes them all. A save of another process still running keeps its
// temporary, and commits it afterwards.
TEST_F(DeadSaveTemporariesTest, KilledSavesLeftoversGoAndARunningSaveKeepsItsTemporary) {
    const fs::path file = Dir() / "工程.qm";
    PutBytes(file, "earlier");
    for (int kill = 0; kill < 3; ++kill) {
        QProcess save;
        save.start(INTERRUPTED_SAVE, {"die", QString::fromStdString(file.string()), "killed"});
        ASSERT_TRUE(testsupport::WaitForEnd(save, "interrupted_save die"));
        ASSERT_EQ(save.exitStatus(), QProcess::CrashExit);
    }
    ASSERT_EQ(TemporariesOf(file).size(), 3u) << "each killed save left its temporary";
    EXPECT_EQ(EntryFacts(file), "file earlier");

    QProcess running;
    running.start(INTERRUPTED_SAVE, {"hold", QString::fromStdString(file.string()), "held"});
    ASSERT_TRUE(testsupport::WaitForLine(running, "interrupted_save hold"));
    const std::string line = running.readLine().toStdString();
    ASSERT_EQ(line.rfind("created ", 0), 0u) << line;
    const fs::path held = line.substr(8, line.find('\n') - 8);

    Save(file, "new");
    EXPECT_EQ(EntryFacts(file), "file new");
    EXPECT_EQ(Names(TemporariesOf(file)), std::vector<std::string>{held.filename().string()})
        << "the dead saves' temporaries went, the running one's stayed";

    running.closeWriteChannel();
    ASSERT_TRUE(testsupport::WaitForEnd(running, "interrupted_save hold, its input closed"));
    EXPECT_EQ(running.exitCode(), 0) << running.readAllStandardError().toStdString();
    EXPECT_EQ(EntryFacts(file), "file held");
    EXPECT_TRUE(TemporariesOf(file).empty());
}
#endif

}  // namespace
