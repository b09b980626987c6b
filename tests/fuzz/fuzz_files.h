#pragma once
// For fuzz targets of readers that take a path: the input's bytes as a file
// in one temporary folder per process, in memory where /dev/shm exists (no
// disk traffic, a sync costs nothing), removed when the process ends, however
// it ends.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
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

// Removes `folder` once this process has ended. A broken property, a
// sanitizer's report, libFuzzer's timeout or a kill end the process without
// running its destructors, so a child does it: it waits until the write end
// of a pipe, which only this process holds, closes with the process, then
// becomes `rm`. The child does nothing between fork and exec that a child of
// a process with threads may not do.
inline void RemoveAfterTheProcess(const std::string& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const char* const argv[] = {"rm", "-rf", "--", folder.c_str(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[1]);
        ::signal(SIGINT, SIG_IGN);  // a Ctrl-C meant for the target
        ::setpgid(0, 0);
        // Nothing that reads this process's output waits for the child.
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        for (int fd : {0, 1, 2}) ::dup2(null, fd);
        char byte = 0;
        while (::read(ends[0], &byte, 1) != 0 && errno == EINTR) {
        }
        ::execve("/bin/rm", const_cast<char* const*>(argv), environ);
        ::_exit(127);
    }
    ::close(ends[0]);
    if (child < 0) ::close(ends[1]);  // else open until the process ends
}

inline const std::filesystem::path& Folder() {
    static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                        : QDir::tempPath()) +
                             QStringLiteral("/vorlenta_fuzz_XXXXXX"));
    static const std::filesystem::path path = [] {
        fuzzcheck::Check(dir.isValid());
        RemoveAfterTheProcess(dir.path().toStdString());
        return std::filesystem::path(dir.path().toStdString());
    }();
    return path;
}

// Qt's GUI makes its runtime folder in the temporary folder when
// XDG_RUNTIME_DIR is unset, and leaves it there: the target's own folder
// (private to the user, as Qt asks) takes its place. Called before the
// application object is made.
inline void KeepRuntimeFilesInFolder() {
    ::setenv("XDG_RUNTIME_DIR", Folder().c_str(), 1);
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
