#pragma once
// Removable media as the export dialog needs them: the mounted removable
// volumes a U-disk copy can go to, and the removable whole disks an SD card
// image may be written to. A disk is removable when the kernel says so in
// /sys/block/<disk>/removable; partitions and disks with anything mounted are
// never offered for a raw write.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MountedVolume {
    std::string device;      // "/dev/sdb1"
    std::string mountPoint;  // "/media/usb"
};

struct RemovableDisk {
    std::string device;  // "/dev/sdb"
    std::string model;   // the kernel's model text, trimmed
    uint64_t bytes = 0;

    // "/dev/sdb  Card Reader  7800 MB", what the disk list shows.
    std::string Label() const;
    uint64_t Megabytes() const { return bytes / 1048576; }
};

// The volumes mounted now (QStorageInfo), ready ones with a device only.
std::vector<MountedVolume> MountedVolumes();

// The whole-disk name a device path belongs to: "/dev/sdb1" -> "sdb",
// "/dev/mmcblk0p1" -> "mmcblk0", "/dev/sdb" -> "sdb"; empty for another path.
std::string DiskNameOf(const std::string& device);

// The mount points of the volumes on removable disks, per sysBlock.
std::vector<std::string> RemovableMountPoints(const std::vector<MountedVolume>& mounted,
                                              const std::string& sysBlock = "/sys/block");

// The removable whole disks under sysBlock with nothing mounted.
std::vector<RemovableDisk> UnmountedRemovableDisks(const std::vector<MountedVolume>& mounted,
                                                   const std::string& sysBlock = "/sys/block");

// The size of a disk in MB as sysBlock/<disk>/size reports it; 0 when it
// cannot be read.
uint64_t DiskSizeMB(const std::string& device, const std::string& sysBlock = "/sys/block");

}  // namespace platform
