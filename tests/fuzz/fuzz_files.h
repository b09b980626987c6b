#pragma once
// For fuzz targets of readers that take a path: the input's bytes as a file
// in one temporary folder per process, in memory where /dev/shm exists (no
// disk traffic, a sync costs nothing), removed when the process ends.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.h"

namespace fuzzfiles {

// A Qt application object, for the image plugins and QSettings.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> app =
        QCoreApplication::instance() == nullptr ? std::make_unique<QCoreApplication>(argc, argv)
                                                : nullptr;
}

inline const std::filesystem::path& Folder() {
    static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                        : QDir::tempPath()) +
                             QStringLiteral("/vorlenta_fuzz_XXXXXX"));
    static const std::filesystem::path path = [] {
        fuzzcheck::Check(dir.isValid());
        return std::filesystem::path(dir.path().toStdString());
    }();
    return path;
}

// Writes `bytes` as the file `name` of the folder, replacing what was there.
inline std::filesystem::path WriteFile(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = Folder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    fuzzcheck::Check(!out.fail());
    return path;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline QByteArray ByteArray(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Whether `text` is UTF-8 that decodes and encodes back to itself.
inline bool IsUtf8(std::string_view text) {
    const QByteArray bytes = ByteArray(text);
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

}  // namespace fuzzfiles
