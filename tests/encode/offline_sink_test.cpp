// Sector sinks: counting, patching, and a full disk that stops the build and
// leaves no file that looks complete.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/special_files.h"
#include "encode/offline_file_sink.h"
#include "encode/sector_stream.h"
#include "offline_test_file.h"

namespace encode {
namespace {

namespace fs = std::filesystem;

Sector Filled(uint8_t value) {
    Sector s;
    s.fill(value);
    return s;
}

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vorlenta-sink-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST(MemorySink, CountsSectorsAndPatchesOnlyWhatItHolds) {
    MemorySectorSink sink;
    std::vector<uint32_t> progress;
    sink.SetProgress([&](uint32_t n) { progress.push_back(n); });
    EXPECT_TRUE(sink.Append(Filled(1)));
    EXPECT_TRUE(sink.Append(Filled(2)));
    EXPECT_EQ(sink.SectorsWritten(), 2u);
    EXPECT_EQ(progress, (std::vector<uint32_t>{1, 2}));
    const uint8_t bytes[] = {9, 9};
    EXPECT_TRUE(sink.Patch(511, bytes));
    EXPECT_EQ(sink.Bytes()[511], 9);
    EXPECT_EQ(sink.Bytes()[512], 9);
    EXPECT_FALSE(sink.Patch(1023, bytes));  // one byte past the end
    EXPECT_TRUE(sink.Failed());
    EXPECT_FALSE(sink.Append(Filled(3)));  // a failed sink stays failed
    EXPECT_EQ(sink.SectorsWritten(), 2u);
}

TEST(MemorySink, AFullSinkStopsTakingSectors) {
    MemorySectorSink sink(3);
    SectorStream out(sink);
    for (int i = 0; i < 5 * 512; ++i) out.Put(static_cast<uint8_t>(i));
    out.Finish();
    EXPECT_TRUE(sink.Failed());
    EXPECT_EQ(sink.Error(), kWriteFailedMessage);
    EXPECT_EQ(sink.SectorsWritten(), 3u);
    EXPECT_EQ(sink.Bytes().size(), 3u * 512);
}

TEST_F(TempDir, FileSinkGivesTheFileItsNameOnlyOnCommit) {
    const std::string path = Path("显示屏0.bin");
    {
        std::ofstream old(path);
        old << "previous build";
    }
    const auto previous = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    FileSectorSink sink(path);
    EXPECT_EQ(previous(), "previous build");  // the last complete build stays until the commit
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(sink.Append(Filled(static_cast<uint8_t>(i))));
    const uint8_t patch[] = {0xAB, 0xCD};
    ASSERT_TRUE(sink.Patch(20, patch));             // into the flushed part
    ASSERT_TRUE(sink.Patch(299 * 512 + 7, patch));  // into the buffered tail
    EXPECT_EQ(previous(), "previous build");
    const std::string temporary = sink.TemporaryPath();
    EXPECT_TRUE(fs::exists(temporary));
    ASSERT_TRUE(sink.Commit());
    ASSERT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(testsupport::TemporariesOf(path).empty());
    EXPECT_EQ(fs::file_size(path), 300u * 512);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 0xAB);
    EXPECT_EQ(static_cast<uint8_t>(bytes[299 * 512 + 8]), 0xCD);
    EXPECT_EQ(static_cast<uint8_t>(bytes[298 * 512]), 298 & 0xFF);
}

TEST_F(TempDir, AnAbandonedBuildLeavesNothing) {
    const std::string path = Path("a.bin");
    {
        FileSectorSink sink(path);
        ASSERT_TRUE(sink.Append(Filled(1)));
    }  // never committed
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(testsupport::TemporariesOf(path).empty());
}

// Two builds of one file at once (two copies of the program sharing the data
// folder): each writes its own temporary, both commit, and the file is one
// of them whole.
TEST_F(TempDir, TwoBuildsOfOneFileAtOnceBothComplete) {
    const std::string path = Path("显示屏0.bin");
    FileSectorSink first(path);
    FileSectorSink second(path);
    EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(first.Append(Filled(1)));
        ASSERT_TRUE(second.Append(Filled(2)));
    }
    ASSERT_TRUE(first.Commit()) << first.Error();
    ASSERT_TRUE(second.Commit()) << second.Error();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string(200 * 512, '\2'));
    EXPECT_TRUE(testsupport::TemporariesOf(path).empty());
}

// What fails without the disk being full says which file and why, and never
// sends the user to the disk.
TEST_F(TempDir, AFailureThatIsNotTheDisksNamesTheFileAndTheReason) {
    const std::string path = Path("显示屏2.bin");
    fs::create_directories(fs::path(path) / "inside");  // a folder holds the file's name
    FileSectorSink sink(path);
    static_cast<void>(sink.Append(Filled(4)));  // refused already, or at the commit
    EXPECT_FALSE(sink.Commit());
    EXPECT_EQ(sink.Error().find(kWriteFailedMessage), std::string::npos) << sink.Error();
    EXPECT_NE(sink.Error().find(path), std::string::npos) << sink.Error();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(testsupport::TemporariesOf(path).empty());
}

// A file the build cannot make says so, then names the file (or the folder
// that refused it) and the system's reason; what was there stays.
TEST_F(TempDir, AFileThatCannotBeMadeIsNamedWithTheReason) {
    const std::string created = FileSectorSink::kCreateFailedMessage + std::string("\n");
    const std::string missing = Path("missing/folder/a.bin");
    const std::string readOnly = Path("read-only file.bin");
    const std::string othersFile = Path("another user's.bin");
    const fs::path closedFolder = dir_ / "closed";
    const std::string inClosed = (closedFolder / "a.bin").string();
    testsupport::PutBytes(readOnly, "earlier");
    fs::permissions(readOnly, static_cast<fs::perms>(0444));
    testsupport::PutBytes(othersFile, "earlier");
    fs::create_directories(closedFolder);
    fs::permissions(closedFolder, static_cast<fs::perms>(0555));
    const bool root = ::geteuid() == 0;
    if (root) ASSERT_EQ(::chown(othersFile.c_str(), 1234, 1234), 0);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, created + "无法创建文件“" + missing + "”：文件夹“" +
                      fs::path(missing).parent_path().string() + "”不能写入：没有那个文件或目录"},
        {readOnly, created + "无法写入文件“" + readOnly + "”：权限不够"},
        {inClosed, created + "无法创建文件“" + inClosed + "”：文件夹“" + closedFolder.string() +
                       "”不能写入：权限不够"},
        {othersFile, created + "无法写入文件“" + othersFile + "”：权限不够"},
    };
    for (const auto& c : cases) {
        if (c.path == othersFile && !root) continue;  // needs root to give the file away
        SCOPED_TRACE(c.path);
        std::string error;
        bool appended = true;
        bool committed = true;
        const std::string why = testsupport::RunBoundByFilePermissions([&] {
            FileSectorSink sink(c.path);
            error = sink.Error();
            appended = sink.Append(Filled(1));
            committed = sink.Commit();
        });
        if (!why.empty()) GTEST_SKIP() << why;
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(appended);
        EXPECT_FALSE(committed);
    }
    EXPECT_EQ(testsupport::EntryFacts(readOnly), "file earlier");
    EXPECT_EQ(testsupport::EntryFacts(othersFile), "file earlier");
    fs::permissions(closedFolder, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(closedFolder));
}

// The data file's name is the user's folder's: a FIFO there (or a link to
// one) is refused before anything is built and stays a FIFO; a link to an
// earlier data file stays a link, and the build replaces its target.
TEST_F(TempDir, OnlyARegularFileOrANewNameTakesTheData) {
    const std::string fifo = Path("fifo.bin");
    ASSERT_EQ(testsupport::MakeFifo(fifo), "");
    fs::create_symlink("fifo.bin", Path("link-to-fifo.bin"));
    for (const std::string& refused : {fifo, Path("link-to-fifo.bin")}) {
        SCOPED_TRACE(refused);
        const std::string before = testsupport::EntryFacts(refused);
        FileSectorSink sink(refused);
        EXPECT_TRUE(sink.Failed());
        EXPECT_EQ(sink.Error(), "无法写入文件“" + refused + "”：不是普通文件");
        EXPECT_FALSE(sink.Append(Filled(1)));
        EXPECT_FALSE(sink.Commit());
        EXPECT_EQ(testsupport::EntryFacts(refused), before);
    }
    EXPECT_EQ(testsupport::EntryFacts(fifo), "fifo");

    testsupport::PutBytes(Path("earlier.bin"), "previous build");
    fs::create_symlink("earlier.bin", Path("0.bin"));
    FileSectorSink sink(Path("0.bin"));
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(sink.Append(Filled(5)));
    ASSERT_TRUE(sink.Commit());
    EXPECT_EQ(sink.TakeWarning().Take(), "");
    EXPECT_EQ(testsupport::EntryFacts(Path("0.bin")), "link to earlier.bin");
    EXPECT_EQ(fs::file_size(Path("earlier.bin")), 200u * 512);
    EXPECT_TRUE(testsupport::TemporariesOf(Path("earlier.bin")).empty());
}

// A file size limit makes the kernel refuse writes past it, as a full disk
// does (the signal it would send is ignored meanwhile).
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// The sink must fail with its message and never commit.
TEST_F(TempDir, ADiskThatFillsUpStopsTheWriter) {
    const std::string path = Path("full.bin");
    bool appended = true;
    std::string error;
    bool committed = true;
    {
        const FullDisk disk(100 * 512);
        FileSectorSink sink(path);
        for (int i = 0; i < 1000 && appended; ++i) appended = sink.Append(Filled(7));
        committed = sink.Commit();
        error = sink.Error();
    }
    EXPECT_FALSE(appended);
    EXPECT_FALSE(committed);
    EXPECT_NE(error.find(kWriteFailedMessage), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(testsupport::TemporariesOf(path).empty());
}

// A whole build into a disk that fills up part of the way: the build stops
// with the message, and no file is left under the final name.
TEST_F(TempDir, ABuildOnAFullDiskLeavesNoCompleteFile) {
    const std::string path = Path("显示屏0.bin");
    const core::Scrn screen = testing::SyntheticScreen("QM-B", "4扫", "8列上折1次", 64, 32);
    const std::vector<testing::SyntheticProgram> programs = {
        {true, {{0, 0, 32, 16, 3, 21, "单线", "红"}, {32, 8, 32, 24, 4, 25, "双线", "绿"}}}};
    {
        const FullDisk disk(10 * 512);
        FileSectorSink sink(path);
        EXPECT_FALSE(testing::AssembleInto(screen, programs, sink));
        EXPECT_FALSE(sink.Commit());
        EXPECT_NE(sink.Error().find(kWriteFailedMessage), std::string::npos) << sink.Error();
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(testsupport::TemporariesOf(path).empty());

    MemorySectorSink small(20);
    EXPECT_FALSE(testing::AssembleInto(screen, programs, small));
    EXPECT_EQ(small.Error(), kWriteFailedMessage);

    FileSectorSink sink(path);  // room enough: the same build completes
    ASSERT_TRUE(testing::AssembleInto(screen, programs, sink));
    ASSERT_TRUE(sink.Commit());
    EXPECT_EQ(fs::file_size(path), testing::SmallBorderedFile().size());
}

}  // namespace
}  // namespace encode
