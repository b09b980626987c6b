// Removable volumes and disks read from a made-up /sys/block tree.
#include "platform/removable_media.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace platform;

// Builds a made-up /sys/block tree in a temporary directory; Root passes its path where the code
// under test would read the real tree.
class SysBlock : public testing::Test {
  protected:
    // The model is written with trailing spaces and a newline, and the raw-targets test expects it
    // read back trimmed.
    void Disk(const QString& name, bool removable, qulonglong units, const QByteArray& model = {}) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(name + "/device"));
        Write(name + "/removable", removable ? "1\n" : "0\n");
        Write(name + "/size", QByteArray::number(units) + "\n");
        if (!model.isEmpty()) Write(name + "/device/model", model + "   \n");
    }
    void Write(const QString& relative, const QByteArray& text) {
        QFile file(dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    std::string Root() const { return dir.path().toStdString(); }
    QTemporaryDir dir;
};

TEST(DiskNames, PartitionsMapToTheirDisk) {
    const std::pair<const char*, const char*> cases[] = {
        {"/dev/sdb1", "sdb"},        {"/dev/sdb", "sdb"},           {"/dev/mmcblk0p1", "mmcblk0"},
        {"/dev/mmcblk0", "mmcblk0"}, {"/dev/nvme0n1p2", "nvme0n1"}, {"tmpfs", ""},
        {"/dev/mapper/root", ""},
    };
    for (const auto& [device, disk] : cases) EXPECT_EQ(DiskNameOf(device), disk) << device;
}

TEST_F(SysBlock, OnlyVolumesOnRemovableDisksAreListed) {
    Disk("sda", false, 1000000);
    Disk("sdb", true, 1000000);
    const std::vector<MountedVolume> mounted{
        {"/dev/sda1", "/"}, {"/dev/sdb1", "/media/usb"}, {"tmpfs", "/tmp"}};
    // sda is not removable and tmpfs has no disk, so only the mount on sdb1 is listed.
    EXPECT_EQ(RemovableMountPoints(mounted, Root()), std::vector<std::string>{"/media/usb"});
}

TEST_F(SysBlock, RawTargetsAreUnmountedRemovableWholeDisks) {
    Disk("sda", false, 1000000);
    // The size counts 2048 units per megabyte, as the 7800 MB expected below shows.
    Disk("sdb", true, 7800ull * 2048, "Card Reader");  // 7800 MB
    Disk("sdc", true, 2048);                           // mounted below
    Disk("loop0", false, 2048);
    const std::vector<MountedVolume> mounted{{"/dev/sda1", "/"}, {"/dev/sdc1", "/media/c"}};
    // sda is not removable, sdc has a mounted partition, and loop0 is not removable, so only sdb
    // is left.
    const auto disks = UnmountedRemovableDisks(mounted, Root());
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0].device, "/dev/sdb");
    EXPECT_EQ(disks[0].model, "Card Reader");
    EXPECT_EQ(disks[0].Megabytes(), 7800u);
    EXPECT_EQ(disks[0].Label(), "/dev/sdb  Card Reader  7800 MB");
    EXPECT_EQ(DiskSizeMB("/dev/sdb", Root()), 7800u);
    // A disk with no entry in the tree reads as 0 MB.
    EXPECT_EQ(DiskSizeMB("/dev/sdz", Root()), 0u);
}

}  // namespace
