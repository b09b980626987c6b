#include "core/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace core {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

Failure OpenError(const std::string& path, const QString& reason) {
    return {"Cannot open file \"" + path + "\". " + reason.toStdString()};
}

Failure CreateError(const std::string& path, const QString& reason) {
    return {"Cannot create file \"" + path + "\". " + reason.toStdString()};
}

}  // namespace

Result<QByteArray> ReadWholeFile(const std::string& path, qint64 maxBytes) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (path.empty() || !info.exists()) return OpenError(path, "No such file or directory");
    if (!info.isFile()) return OpenError(path, "Not a regular file");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return OpenError(path, file.errorString());
    // Memory follows the file's size, never the limit; a file that grows while
    // it is read is read on until its end or until it passes the limit.
    const qint64 expected = file.size();
    if (expected > maxBytes) return OpenError(path, "File too large");
    QByteArray bytes;
    qint64 total = 0;
    for (;;) {
        const qint64 want = std::min(std::max(expected - total, kReadChunk), maxBytes + 1 - total);
        bytes.resize(total + want);
        const qint64 got = file.read(bytes.data() + total, want);
        if (got < 0) return OpenError(path, file.errorString());
        total += got;
        bytes.resize(total);
        if (total > maxBytes) return OpenError(path, "File too large");
        if (got == 0) return bytes;
    }
}

Result<void> WriteFileAtomically(const std::string& path, const QByteArray& bytes) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return CreateError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return CreateError(path, reason);
    }
    if (!file.commit()) return CreateError(path, file.errorString());
    return Done();
}

}  // namespace core
