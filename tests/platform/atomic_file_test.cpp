// The program's one atomic writer: what it replaces and what it refuses, the
// mode of its temporary from the first moment on, a link kept with its target
// written, nothing left behind, and a folder that cannot be synced after the
// rename as a warning of a save that counts.
#include "platform/files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/scoped_hook.h"
#include "../support/special_files.h"
#include "platform/files/file_faults.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EntryFacts;
using testsupport::ModeOf;

class AtomicFileTest : public ::testing::Test {
  protected:
    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }
    fs::path Put(const char* name, const std::string& bytes) const {
        const fs::path path = Dir() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string NotRegular(const fs::path& path) {
        return "无法写入文件“" + path.string() + "”：不是普通文件";
    }
    // Every temporary of a save beside any file of the folder.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir()))
            if (entry.path().filename().string().find(testsupport::kSavingInfix) !=
                std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    QTemporaryDir dir_;
};

struct Case {
    const char* what;
    // Makes the path to save in the folder; empty when made, else why not.
    std::function<std::string(const fs::path& dir, fs::path& path)> make;
    bool saved;
    // The file that then holds the new bytes (the path itself when empty).
    const char* written = "";
};

std::string Link(const fs::path& dir, const char* to, const char* name, fs::path& path) {
    path = dir / name;
    fs::create_symlink(to, path);
    return {};
}

// Regular files are replaced, new names made; links to regular files keep
// their link and have their target written; everything else is refused and
// left as it was, with no temporary left anywhere.
void RunCases(const fs::path& dir, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / c.what;
        fs::create_directories(folder);
        std::ofstream(folder / "regular", std::ios::binary) << "earlier";
        fs::path path;
        if (const std::string why = c.make(folder, path); !why.empty()) {
            ADD_FAILURE() << why;
            continue;
        }
        const std::string before = EntryFacts(path);
        platform::SaveReport report = platform::WriteFileAtomically(path.string(), "new");
        EXPECT_EQ(report.ok(), c.saved) << report.error;
        EXPECT_EQ(report.warning.Take(), "");
        if (c.saved) {
            const fs::path written = *c.written ? folder / c.written : path;
            EXPECT_EQ(EntryFacts(written), "file new");
            if (written != path) EXPECT_EQ(EntryFacts(path), before) << "the link stays";
        } else {
            EXPECT_TRUE(report.refused);
            EXPECT_EQ(report.error, "无法写入文件“" + path.string() + "”：不是普通文件");
            EXPECT_EQ(EntryFacts(path), before);
            EXPECT_EQ(EntryFacts(folder / "regular"), "file earlier");
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(testsupport::kSavingInfix),
                      std::string::npos)
                << "left behind: " << entry.path();
    }
}

TEST_F(AtomicFileTest, ReplacesOnlyRegularFilesAndKeepsLinks) {
    using testsupport::MakeFifo;
    const std::vector<Case> cases = {
        {"regular",
         [](const fs::path& d, fs::path& p) {
             p = d / "regular";
             return std::string();
         },
         true},
        {"new name",
         [](const fs::path& d, fs::path& p) {
             p = d / "新.qm";
             return std::string();
         },
         true},
        {"link to regular",
         [](const fs::path& d, fs::path& p) { return Link(d, "regular", "link", p); }, true,
         "regular"},
        {"link chain",
         [](const fs::path& d, fs::path& p) {
             Link(d, "regular", "first", p);
             return Link(d, "first", "second", p);
         },
         true, "regular"},
        {"link to a link into another folder",
         [](const fs::path& d, fs::path& p) {
             fs::create_directories(d / "sub");
             std::ofstream(d / "sub" / "target") << "earlier";
             Link(d, "sub/target", "inner", p);
             return Link(d, "inner", "outer", p);
         },
         true, "sub/target"},
        {"fifo",
         [](const fs::path& d, fs::path& p) {
             p = d / "fifo";
             return MakeFifo(p);
         },
         false},
        {"link to fifo",
         [](const fs::path& d, fs::path& p) {
             if (auto why = MakeFifo(d / "fifo"); !why.empty()) return why;
             return Link(d, "fifo", "link", p);
         },
         false},
        {"link chain to fifo",
         [](const fs::path& d, fs::path& p) {
             if (auto why = MakeFifo(d / "fifo"); !why.empty()) return why;
             Link(d, "fifo", "first", p);
             return Link(d, "first", "second", p);
         },
         false},
        {"folder",
         [](const fs::path& d, fs::path& p) {
             p = d / "folder";
             fs::create_directories(p);
             return std::string();
         },
         false},
        {"link to folder",
         [](const fs::path& d, fs::path& p) {
             fs::create_directories(d / "folder");
             return Link(d, "folder", "link", p);
         },
         false},
        {"dangling link",
         [](const fs::path& d, fs::path& p) { return Link(d, "nothing", "link", p); }, false},
        {"link loop",
         [](const fs::path& d, fs::path& p) {
             Link(d, "b", "a", p);
             return Link(d, "a", "b", p);
         },
         false},
        {"name ending in a slash",
         [](const fs::path& d, fs::path& p) {
             p = (d / "new").string() + "/";
             return std::string();
         },
         false},
    };
    RunCases(Dir(), cases);
}

TEST_F(AtomicFileTest, DevicesAndLinksToThemAreRefused) {
    if (const std::string why = testsupport::MakeNullDevice(Dir() / "probe-device"); !why.empty())
        GTEST_SKIP() << why;
    const std::vector<Case> cases = {
        {"device",
         [](const fs::path& d, fs::path& p) {
             p = d / "device";
             return testsupport::MakeNullDevice(p);
         },
         false},
        {"link to device",
         [](const fs::path& d, fs::path& p) {
             if (auto why = testsupport::MakeNullDevice(d / "device"); !why.empty()) return why;
             return Link(d, "device", "link", p);
         },
         false},
    };
    RunCases(Dir(), cases);
}

// The temporary never has a mode wider than the file's final one: right
// after its creation, before the rename and after it.
TEST_F(AtomicFileTest, TheTemporaryHasTheFinalModeFromItsCreation) {
    struct ModeCase {
        const char* what;
        int earlier;  // -1: a new name
        mode_t umask;
        int created;  // what the creation may give, the umask taking its part
        int final;
    };
    const ModeCase cases[] = {
        {"0600 under no umask", 0600, 0, 0600, 0600}, {"0600 under 022", 0600, 022, 0600, 0600},
        {"0640 under 077", 0640, 077, 0600, 0640},    {"0666 under 022", 0666, 022, 0644, 0666},
        {"new under 022", -1, 022, 0644, 0644},       {"new under 077", -1, 077, 0600, 0600},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::ScopedUmask mask(c.umask);
        const fs::path file = Dir() / c.what;
        if (c.earlier >= 0) {
            std::ofstream(file) << "earlier";
            fs::permissions(file, static_cast<fs::perms>(c.earlier));
        }
        std::vector<int> seen;
        platform::AtomicFileHooks hooks;
        hooks.created = [&](const std::string& temporary) { seen.push_back(ModeOf(temporary)); };
        hooks.beforeRename = hooks.created;
        const auto report = platform::WriteFileAtomically(file.string(), "new",
                                                          platform::Durability::Synced, hooks);
        ASSERT_TRUE(report.ok()) << report.error;
        EXPECT_EQ(seen, (std::vector<int>{c.created, c.final}));
        EXPECT_EQ(ModeOf(file), c.final);
    }
}

// A link's target is written in its own folder: the temporary is made there,
// the link's folder sees nothing.
TEST_F(AtomicFileTest, ALinksTargetIsWrittenInTheTargetsFolder) {
    fs::create_directories(Dir() / "target" / "deeper");
    const fs::path target = Dir() / "target" / "deeper" / "表.biaog";
    std::ofstream(target) << "earlier";
    fs::create_directories(Dir() / "links");
    const fs::path link = Dir() / "links" / "表.biaog";
    fs::create_symlink("../target/deeper/表.biaog", link);
    std::string temporaryFolder;
    platform::AtomicFileHooks hooks;
    hooks.beforeRename = [&](const std::string& temporary) {
        temporaryFolder = fs::path(temporary).parent_path().string();
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir() / "links"), {}), 1);
    };
    ASSERT_TRUE(
        platform::WriteFileAtomically(link.string(), "new", platform::Durability::Synced, hooks)
            .ok());
    EXPECT_EQ(fs::canonical(temporaryFolder), fs::canonical(Dir() / "target" / "deeper"));
    EXPECT_EQ(EntryFacts(link), "link to ../target/deeper/表.biaog");
    EXPECT_EQ(EntryFacts(target), "file new");
}

// Something else put at the name while the save wrote is not replaced; the
// save removes its own temporary and nothing else, not even a file named as a
// temporary of another file.
TEST_F(AtomicFileTest, RemovesOnlyItsOwnTemporaryAndNeverReplacesWhatAppearedMeanwhile) {
    const fs::path file = Put("工程.qm", "earlier");
    const fs::path earlierRun = Put("工程.bak.saving.0123456789abcdef", "an earlier run's");
    platform::AtomicFileHooks hooks;
    std::string ours;
    hooks.created = [&](const std::string& temporary) {
        ours = temporary;
        fs::remove(file);
        ASSERT_EQ(testsupport::MakeFifo(file), "");
    };
    const auto report =
        platform::WriteFileAtomically(file.string(), "new", platform::Durability::Synced, hooks);
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.error, NotRegular(file));
    EXPECT_EQ(EntryFacts(file), "fifo");
    EXPECT_FALSE(ours.empty());
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_EQ(EntryFacts(earlierRun), "file an earlier run's");
}

// Pieces at given places, an abandoned file, and a commit after a failure.
TEST_F(AtomicFileTest, PiecesLandWhereTheyAreWrittenAndAnAbandonedFileChangesNothing) {
    const fs::path file = Put("0.bin", "earlier");
    {
        platform::AtomicFile out(file.string());
        ASSERT_TRUE(out.IsOpen());
        ASSERT_TRUE(out.Append("abcdef", 6));
        ASSERT_TRUE(out.WriteAt(2, "XY", 2));
        EXPECT_EQ(out.Size(), 6u);
        EXPECT_EQ(EntryFacts(file), "file earlier");
        ASSERT_TRUE(out.Commit().ok());
    }
    EXPECT_EQ(EntryFacts(file), "file abXYef");
    std::string temporary;
    {
        platform::AtomicFile out(file.string());
        ASSERT_TRUE(out.Append("lost", 4));
        temporary = out.TemporaryPath();
        EXPECT_TRUE(fs::exists(temporary));
        out.Abandon();
        EXPECT_FALSE(out.Commit().ok()) << "an abandoned file never takes the name";
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(EntryFacts(file), "file abXYef");
    EXPECT_TRUE(Leftovers().empty());
}

// A folder the saving user may write in but not read: the file is saved and
// counts as saved; that its folder could not be synced is a warning.
TEST_F(AtomicFileTest, AFolderThatCannotBeSyncedAfterTheRenameIsAWarning) {
    const fs::path folder = Dir() / "write-only";
    fs::create_directories(folder);
    const fs::path file = folder / "工程.qm";
    std::ofstream(file) << "earlier";
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
    platform::SaveReport report;
    const std::string why = testsupport::RunBoundByFilePermissions(
        [&] { report = platform::WriteFileAtomically(file.string(), "new"); });
    fs::permissions(folder, fs::perms::owner_all);
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(report.warning.Take(),
              "文件“" + file.string() + "”已保存，但无法同步它所在的文件夹：权限不够");
    EXPECT_EQ(EntryFacts(file), "file new");
    EXPECT_TRUE(testsupport::TemporariesOf(file).empty());
}

}  // namespace

namespace {

// A new file of a save is made only where no file is: a name taken when the
// save begins, or by the time of its rename, fails it with EEXIST, and the
// file there keeps its bytes.
TEST_F(AtomicFileTest, ANewFileNeverReplacesOne) {
    const fs::path taken = Put("1.rtf", "a project's");
    auto report = platform::WriteFileAtomically(taken.string(), "new", platform::Durability::Synced,
                                                {}, platform::Existing::Refuse);
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.errorNumber, EEXIST);
    EXPECT_EQ(EntryFacts(taken), "file a project's");

    const fs::path late = Dir() / "2.rtf";
    platform::AtomicFileHooks hooks;
    hooks.beforeRename = [&](const std::string&) { std::ofstream(late) << "came meanwhile"; };
    report = platform::WriteFileAtomically(late.string(), "new", platform::Durability::Synced,
                                           hooks, platform::Existing::Refuse);
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.errorNumber, EEXIST);
    EXPECT_EQ(EntryFacts(late), "file came meanwhile");
    EXPECT_TRUE(Leftovers().empty());

    const fs::path free = Dir() / "3.rtf";
    report = platform::WriteFileAtomically(free.string(), "new", platform::Durability::Synced, {},
                                           platform::Existing::Refuse);
    EXPECT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(EntryFacts(free), "file new");
}

// Every step of a save passes the tests' seam first: a step it fails fails
// the save as the system's error would, the earlier file as it was and no
// temporary left; the folder's sync after the rename is a warning.
TEST_F(AtomicFileTest, EveryStepPassesTheFaultSeam) {
    using platform::FileStep;
    const fs::path file = Put("工程.qm", "earlier");
    std::vector<FileStep> steps;
    {
        const testsupport::ScopedHook seen(
            platform::FileFaultSeam(),
            platform::FileFault([&](FileStep step, const std::string& path) {
                EXPECT_EQ(path, file.string());
                steps.push_back(step);
                return 0;
            }));
        ASSERT_TRUE(platform::WriteFileAtomically(file.string(), "middle").ok());
    }
    EXPECT_EQ(steps, (std::vector<FileStep>{FileStep::Create, FileStep::Write, FileStep::Sync,
                                            FileStep::Rename, FileStep::SyncFolder}));
    for (const FileStep failing : steps) {
        const testsupport::ScopedHook fault(
            platform::FileFaultSeam(), platform::FileFault([&](FileStep step, const std::string&) {
                return step == failing ? EIO : 0;
            }));
        auto report = platform::WriteFileAtomically(file.string(), "new");
        if (failing == FileStep::SyncFolder) {
            EXPECT_TRUE(report.ok());
            EXPECT_FALSE(report.warning.Take().empty());
            std::ofstream(file, std::ios::trunc) << "middle";
            continue;
        }
        EXPECT_FALSE(report.ok()) << static_cast<int>(failing);
        EXPECT_EQ(report.errorNumber, EIO);
        EXPECT_EQ(EntryFacts(file), "file middle");
        EXPECT_TRUE(Leftovers().empty());
    }
}

}  // namespace
