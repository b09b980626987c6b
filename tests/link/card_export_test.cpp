// The offline data taken to a card by hand: the raw SD write plan and the
// image written at its offset, the disk size question, the U-disk copy and
// the clock file "time.txt".
#include "link/card_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "../support/special_files.h"

namespace {

using namespace cardlink;

// Bytes depend on both the position inside a sector and the sector number (i / 512). A chunk
// copied to the wrong place or in the wrong order therefore changes the compared content.
QByteArray Pattern(qsizetype size) {
    QByteArray bytes(size, 0);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 512) & 0xFF);
    return bytes;
}

// A failed open is recorded as a test failure, but the path is still returned.
std::string MakeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path.toStdString();
}

// Returns empty when the file cannot be opened, so a missing file compares equal to an empty one.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 1954 sectors are nine 200-sector chunks of 102400 bytes plus 154 sectors. Each disk offset is
// 1966080 plus the bytes written before it, and sectorsAfter is the running sector count. The last
// step starts 921600 (9 × 102400) bytes in, covers 154 × 512 bytes and ends at 1954. A zero size
// gives no steps, and exactly one chunk gives one step.
TEST(CardImage, PlanOf1954SectorsIsNineChunksThenTheRest) {
    const auto steps = PlanCardImageWrite(1954ull * 512);
    ASSERT_EQ(steps.size(), 10u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(steps[i].bytes, 102400u);
        EXPECT_EQ(steps[i].diskOffset, 1966080u + i * 102400u);
        EXPECT_EQ(steps[i].sectorsAfter, (i + 1) * 200u);
    }
    EXPECT_EQ(steps[9], (RawWriteStep{921600, 1966080 + 921600, 154 * 512, 1954}));
    EXPECT_TRUE(PlanCardImageWrite(0).empty());
    EXPECT_EQ(PlanCardImageWrite(102400).size(), 1u);
}

TEST(CardImage, ImageFileGetsTheFileAtItsOffsetAndNothingElse) {
    QTemporaryDir dir;
    const QByteArray data = Pattern(1954 * 512);
    const std::string source = MakeFile(dir, "显示屏0.bin", data);
    // An existing card image keeps what lies outside the written range.
    const QByteArray before(1966080 + data.size() + 4096, '\x5A');
    const std::string target = MakeFile(dir, "card.img", before);
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    // With true the target is treated as an image file that may be created. With false, as below,
    // a device that must already exist.
    const ExportResult r = WriteCardImage(source, target, true, [&](uint32_t total, uint32_t done) {
        progress.emplace_back(total, done);
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "写入成功！");
    EXPECT_EQ(r.sectors, 1954u);
    // One report at 0 before writing, then one after each of the ten steps.
    ASSERT_EQ(progress.size(), 11u);
    EXPECT_EQ(progress.front(), (std::pair<uint32_t, uint32_t>{1954, 0}));
    EXPECT_EQ(progress.back(), (std::pair<uint32_t, uint32_t>{1954, 1954}));
    const QByteArray after = ReadAll(QString::fromStdString(target));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(1966080), before.left(1966080));
    EXPECT_EQ(after.mid(1966080, data.size()), data);
    EXPECT_EQ(after.mid(1966080 + data.size()), before.mid(1966080 + data.size()));
    EXPECT_EQ(ReadAll(QString::fromStdString(source)), data);  // the source is untouched
}

TEST(CardImage, MissingImageIsMadeButAMissingDeviceIsNot) {
    QTemporaryDir dir;
    const std::string source = MakeFile(dir, "a.bin", Pattern(1024));
    const std::string image = dir.filePath("new.img").toStdString();
    ASSERT_TRUE(WriteCardImage(source, image, true).ok);
    // A new image is made as long as offset plus data, with the data landing at the offset.
    EXPECT_EQ(QFile(QString::fromStdString(image)).size(), 1966080 + 1024);
    const std::string device = dir.filePath("no-such-disk").toStdString();
    const ExportResult r = WriteCardImage(source, device, false);
    EXPECT_FALSE(r.ok);
    // The verdict, then a line naming the path and the system's reason.
    EXPECT_EQ(r.message, "写入失败！\n无法写入文件“" + device + "”：没有那个文件或目录");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(device)));
}

TEST(CardImage, NoOfflineDataWritesNothing) {
    QTemporaryDir dir;
    const std::string image = dir.filePath("card.img").toStdString();
    // An empty source and a missing one both count as no offline data, and the image is never
    // created.
    for (const std::string& source :
         {MakeFile(dir, "empty.bin", {}), dir.filePath("none.bin").toStdString()}) {
        const ExportResult r = WriteCardImage(source, image, true);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(image)));
    }
    EXPECT_EQ(WriteCardImage(dir.filePath("empty.bin").toStdString(), image, true).message,
              "没有产生过脱机数据，请点播放按钮！");
}

TEST(CardImage, SizeQuestion) {
    struct Case {
        uint64_t megabytes;
        bool asks;
    };
    // Up to 8000 MB passes without a question. Anything above, or a reported size of 0, asks.
    for (const Case c :
         {Case{7800, false}, Case{8000, false}, Case{8001, true}, Case{15193, true}, Case{0, true}})
        EXPECT_EQ(DiskSizeNeedsConfirmation(c.megabytes), c.asks) << c.megabytes;
    EXPECT_EQ(DiskSizeMessage(7800), "磁盘容量：7800MB");
    EXPECT_EQ(DiskSizeQuestion("/dev/sdb"),
              "磁盘容量大于8G或者为0,确定sd卡使用的是/dev/sdb号磁盘吗?");
}

TEST(UdiskCopy, CopiesAsLedqmtLeavingNoTemporaryFile) {
    QTemporaryDir dir;
    const QByteArray data = Pattern(3 * 512);
    const std::string source = MakeFile(dir, "显示屏0.bin", data);
    QDir drive(dir.filePath("usb"));
    ASSERT_TRUE(drive.mkpath("."));
    // An older ledqmt.bin is replaced, and listing with hidden files shows no temporary file left
    // behind.
    MakeFile(dir, "usb/ledqmt.bin", "old contents");
    const ExportResult r = CopyToUdisk(source, drive.path().toStdString());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "写入成功!");
    EXPECT_EQ(r.sectors, 3u);
    EXPECT_EQ(ReadAll(drive.filePath("ledqmt.bin")), data);
    EXPECT_EQ(drive.entryList(QDir::Files | QDir::Hidden), QStringList{"ledqmt.bin"});
}

// Without a drive, or a source: the verdict, then which folder or file and why.
TEST(UdiskCopy, FailsWithoutADriveOrSource) {
    QTemporaryDir dir;
    const std::string source = MakeFile(dir, "a.bin", Pattern(512));
    const std::string gone = dir.filePath("gone").toStdString();
    const std::string none = dir.filePath("none.bin").toStdString();
    // An empty drive path gives only the verdict. The other cases add a line naming the folder or
    // file and the system's reason.
    EXPECT_EQ(CopyToUdisk(source, "").message, "写入失败!");
    EXPECT_EQ(CopyToUdisk(source, gone).message,
              "写入失败!\n文件夹“" + gone + "”：没有那个文件或目录");
    EXPECT_EQ(CopyToUdisk(source, source).message,
              "写入失败!\n文件夹“" + source + "”：路径中有一项不是目录");
    EXPECT_EQ(CopyToUdisk(none, dir.path().toStdString()).message,
              "写入失败!\n无法打开文件“" + none + "”：没有那个文件或目录");
}

// ledqmt.bin on the stick as something no copy may replace: the message names
// it and says why, and it stays what it was.
TEST(UdiskCopy, SaysWhichFileCannotBeWrittenAndWhy) {
    QTemporaryDir dir;
    const std::string source = MakeFile(dir, "a.bin", Pattern(512));
    struct Case {
        const char* what;
        std::function<std::string(const QString& target)> make;
        const char* reason;
    };
    // Each maker turns the target into something other than a regular file with a single name, or
    // returns why it could not. That case is then skipped rather than failed.
    const Case cases[] = {
        {"fifo", [](const QString& t) { return testsupport::MakeFifo(t.toStdString()); },
         "不是普通文件"},
        {"folder",
         [](const QString& t) { return QDir().mkpath(t) ? std::string() : "mkpath failed"; },
         "不是普通文件"},
        {"link loop",
         [](const QString& t) {
             QFile::link(t, t + ".2");
             return QFile::link(t + ".2", t) ? std::string() : "link failed";
         },
         "不是普通文件"},
        {"device", [](const QString& t) { return testsupport::MakeNullDevice(t.toStdString()); },
         "不是普通文件"},
        {"file with two names",
         [](const QString& t) {
             testsupport::PutBytes(t.toStdString(), "earlier");
             return ::link(t.toUtf8().constData(), (t + ".2").toUtf8().constData()) == 0
                        ? std::string()
                        : "link failed";
         },
         "有多个硬链接"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir drive(dir.filePath(c.what));
        ASSERT_TRUE(drive.mkpath("."));
        const QString target = drive.filePath("ledqmt.bin");
        if (const std::string why = c.make(target); !why.empty()) {
            std::printf("skipped \"%s\": %s\n", c.what, why.c_str());
            continue;
        }
        // A snapshot of the entry's facts before the copy, compared afterwards to prove the entry
        // was left as it was.
        const std::string before = testsupport::EntryFacts(target.toStdString());
        const ExportResult r = CopyToUdisk(source, drive.path().toStdString());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "写入失败!\n无法写入文件“" + target.toStdString() + "”：" + c.reason);
        EXPECT_EQ(testsupport::EntryFacts(target.toStdString()), before);
        EXPECT_TRUE(testsupport::TemporariesOf(target.toStdString()).empty());
    }
}

TEST(TimeFile, TextsAsTypedWithTheWeekdayDigit) {
    struct Case {
        ClockTexts texts;
        std::string text;
    };
    // The seven texts are joined with '-' exactly as typed, without padding. A one-character
    // weekday becomes its digit (Wednesday 4, Saturday 7), and any other weekday text leaves the
    // last field empty.
    const Case cases[] = {
        {kInitialClockTexts, "2011-10-19-12-28-00-1"},
        {{"2026", "12", "9", "8", "5", "7", "三"}, "2026-12-9-8-5-7-4"},
        {{"2026", "12", "09", "08", "05", "07", "星期三"}, "2026-12-09-08-05-07-"},
        {{"x", "", "1", "2", "3", "4", "六"}, "x--1-2-3-4-7"},
        {{"2026", "1", "1", "0", "0", "0", ""}, "2026-1-1-0-0-0-"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeFileText(c.texts), c.text);
}

TEST(TimeFile, CurrentTimeFillsTheEditsAndTheWeekdayFromTheDayNumber) {
    // 2026-12-09 is a Wednesday; 2026-12-13 a Sunday.
    EXPECT_EQ(ClockTextsOf(QDateTime(QDate(2026, 12, 9), QTime(8, 5, 7))),
              (ClockTexts{"2026", "12", "09", "08", "05", "07", "三"}));
    // A Sunday gives weekday digit 1.
    EXPECT_EQ(TimeFileText(ClockTextsOf(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 0)))),
              "2026-12-13-23-59-00-1");
}

TEST(TimeFile, ReplacesTheFileOrSaysChooseADrive) {
    QTemporaryDir dir;
    MakeFile(dir, "time.txt", "a much longer earlier text");
    // The new text replaces a longer old one entirely, with no leftover tail.
    const ExportResult r = WriteTimeFile(dir.path().toStdString(), "2011-10-19-12-28-00-1");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "时间写入成功!");
    EXPECT_EQ(ReadAll(dir.filePath("time.txt")), "2011-10-19-12-28-00-1");
    // No folder chosen gives only the verdict. A missing folder adds its path and the reason.
    EXPECT_EQ(WriteTimeFile("", "x").message, "创建文件失败,请选择盘符!");
    const std::string gone = dir.filePath("gone").toStdString();
    EXPECT_EQ(WriteTimeFile(gone, "x").message,
              "创建文件失败,请选择盘符!\n文件夹“" + gone + "”：没有那个文件或目录");
}

TEST(CardImage, OnlyOfferedDisksAreRawTargetsAndARegularFileIsNoDevice) {
    QTemporaryDir dir;
    const std::string source = MakeFile(dir, "a.bin", Pattern(512));
    const std::string plain = MakeFile(dir, "disk", {});
    // Only exact offered paths are raw targets, so neither a name with a partition-like suffix nor
    // a disk that was not offered qualifies.
    const std::vector<platform::RemovableDisk> offered{{plain, "Reader", 8 << 20}};
    EXPECT_TRUE(IsRawWriteTarget(plain, offered));
    EXPECT_FALSE(IsRawWriteTarget(plain + "1", offered));
    EXPECT_FALSE(IsRawWriteTarget("/dev/sda", offered));
    // Even an offered name is written only when it is a block device.
    const ExportResult r = WriteCardImage(source, plain, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(QFile(QString::fromStdString(plain)).size(), 0);
}

// The build's own file, held open, is what both exports take: another build
// put under its name since (another copy of the program sharing the data
// folder saves its own, replacing the name) changes nothing they write, and
// without a held file they write nothing.
TEST(HeldData, BothExportsTakeTheHeldFileNotWhatHasItsNameNow) {
    QTemporaryDir dir;
    const QByteArray own = Pattern(1954 * 512);
    const std::string name = MakeFile(dir, "显示屏0.bin", own);
    // The held file was opened before its name was replaced, so both exports must read through the
    // handle and write the original 1954 sectors.
    const BuiltData held{std::make_shared<const platform::ReadOnlyFile>(name), name};
    ASSERT_TRUE(held.file->IsOpen());
    const QByteArray other(5 * 512, '\x3C');
    MakeFile(dir, "other.bin", other);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(name)));
    ASSERT_TRUE(QFile::rename(dir.filePath("other.bin"), QString::fromStdString(name)));

    QDir drive(dir.filePath("usb"));
    ASSERT_TRUE(drive.mkpath("."));
    const ExportResult copied = CopyToUdisk(held, drive.path().toStdString());
    EXPECT_TRUE(copied.ok) << copied.message;
    EXPECT_EQ(copied.sectors, 1954u);
    EXPECT_EQ(ReadAll(drive.filePath("ledqmt.bin")), own);

    const std::string image = dir.filePath("card.img").toStdString();
    const ExportResult written = WriteCardImage(held, image, true);
    EXPECT_TRUE(written.ok) << written.message;
    EXPECT_EQ(written.sectors, 1954u);
    EXPECT_EQ(ReadAll(QString::fromStdString(image)).mid(1966080), own);

    // A null file means no data, and the refused copy leaves the stick's earlier ledqmt.bin as it
    // was.
    const BuiltData none{nullptr, name};
    EXPECT_EQ(CopyToUdisk(none, drive.path().toStdString()).message,
              "没有产生过脱机数据，请点播放按钮！");
    EXPECT_EQ(WriteCardImage(none, image, true).message, "没有产生过脱机数据，请点播放按钮！");
    EXPECT_EQ(ReadAll(drive.filePath("ledqmt.bin")), own) << "the stick keeps what it had";
}

// A held file with nothing in it (emptied through its name since) is no data:
// neither export writes anything or says it wrote.
TEST(HeldData, AnEmptiedHeldFileIsNoData) {
    QTemporaryDir dir;
    const std::string name = MakeFile(dir, "显示屏0.bin", Pattern(3 * 512));
    const BuiltData held{std::make_shared<const platform::ReadOnlyFile>(name), name};
    // Truncating through the name also empties the held file, so both exports refuse and create
    // neither target.
    ASSERT_TRUE(QFile::resize(QString::fromStdString(name), 0));
    QDir drive(dir.filePath("usb"));
    ASSERT_TRUE(drive.mkpath("."));
    const std::string image = dir.filePath("card.img").toStdString();
    EXPECT_EQ(CopyToUdisk(held, drive.path().toStdString()).message,
              "没有产生过脱机数据，请点播放按钮！");
    EXPECT_EQ(WriteCardImage(held, image, true).message, "没有产生过脱机数据，请点播放按钮！");
    EXPECT_FALSE(QFile::exists(drive.filePath("ledqmt.bin")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(image)));
}

}  // namespace
