/*
 * Reads the kernel's block-device folder to tell which disks are removable. Mounted devices are
 * matched to their whole disks by name. DiskNameOf strips a partition suffix from a /dev path.
 * RemovableMountPoints keeps the mount points whose disk is removable. UnmountedRemovableDisks
 * lists the removable disks that no mounted device maps to, with model and size read from the same
 * folder. The folder's root is a parameter.
 */
#include "platform/removable_media.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string ReadTrimmed(const QString& path) {
    QFile file(path);
    // An unreadable file gives empty text, which IsRemovable takes as not removable and DiskBytes
    // as size 0.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().trimmed().toStdString();
}

QString DiskFolder(const std::string& sysBlock, const std::string& disk) {
    return QString::fromStdString(sysBlock) + "/" + QString::fromStdString(disk);
}

bool IsRemovable(const std::string& sysBlock, const std::string& disk) {
    return !disk.empty() && ReadTrimmed(DiskFolder(sysBlock, disk) + "/removable") == "1";
}

// The kernel counts a disk's size in 512-byte units whatever its sector size.
uint64_t DiskBytes(const std::string& sysBlock, const std::string& disk) {
    bool ok = false;
    const qulonglong units =
        QString::fromStdString(ReadTrimmed(DiskFolder(sysBlock, disk) + "/size")).toULongLong(&ok);
    // Text that does not parse gives 0. For example, 15269888 units gives 7818182656 bytes.
    return ok ? static_cast<uint64_t>(units) * 512 : 0;
}

}  // namespace

std::string RemovableDisk::Label() const {
    std::string label = device;
    if (!model.empty()) label += "  " + model;
    return label + "  " + std::to_string(Megabytes()) + " MB";
}

std::vector<MountedVolume> MountedVolumes() {
    std::vector<MountedVolume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || info.device().isEmpty()) continue;
        volumes.push_back({info.device().toStdString(), info.rootPath().toStdString()});
    }
    return volumes;
}

std::string DiskNameOf(const std::string& device) {
    const std::string prefix = "/dev/";
    if (device.rfind(prefix, 0) != 0) return {};
    std::string name = device.substr(prefix.size());
    // A path deeper than one level under /dev, or /dev/ alone, gives an empty name, which
    // IsRemovable refuses.
    if (name.empty() || name.find('/') != std::string::npos) return {};
    // mmcblk0p1, nvme0n1p2: the partition follows a "p" after a digit.
    const auto p = name.rfind('p');
    // This needs a digit before the p and only digits after it. So nvme0n1p2 gives nvme0n1, while
    // sdp keeps its p.
    if (p != std::string::npos && p > 0 && p + 1 < name.size() &&
        std::isdigit(static_cast<unsigned char>(name[p - 1])) &&
        std::all_of(name.begin() + static_cast<long>(p) + 1, name.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return name.substr(0, p);
    // Only sd, vd and hd names lose trailing digits, so sdb1 gives sdb. An unpartitioned mmcblk0
    // or nvme0n1 keeps its digits.
    if (name.rfind("sd", 0) == 0 || name.rfind("vd", 0) == 0 || name.rfind("hd", 0) == 0) {
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
            name.pop_back();
    }
    return name;
}

std::vector<std::string> RemovableMountPoints(const std::vector<MountedVolume>& mounted,
                                              const std::string& sysBlock) {
    std::vector<std::string> points;
    for (const MountedVolume& volume : mounted)
        if (IsRemovable(sysBlock, DiskNameOf(volume.device))) points.push_back(volume.mountPoint);
    return points;
}

std::vector<RemovableDisk> UnmountedRemovableDisks(const std::vector<MountedVolume>& mounted,
                                                   const std::string& sysBlock) {
    std::vector<RemovableDisk> disks;
    const QDir folder(QString::fromStdString(sysBlock));
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const std::string disk = entry.toStdString();
        if (!IsRemovable(sysBlock, disk)) continue;
        // A disk is skipped when any mounted device maps to it, whether the disk itself or one of
        // its partitions.
        const bool busy = std::any_of(mounted.begin(), mounted.end(), [&](const MountedVolume& v) {
            return DiskNameOf(v.device) == disk;
        });
        if (busy) continue;
        disks.push_back({"/dev/" + disk, ReadTrimmed(DiskFolder(sysBlock, disk) + "/device/model"),
                         DiskBytes(sysBlock, disk)});
    }
    return disks;
}

uint64_t DiskSizeMB(const std::string& device, const std::string& sysBlock) {
    const std::string disk = DiskNameOf(device);
    // Integer division truncates. For example, 7818182656 bytes gives 7456 MB.
    return disk.empty() ? 0 : DiskBytes(sysBlock, disk) / 1048576;
}

}  // namespace platform
