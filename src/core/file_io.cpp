#include "core/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace core {

namespace {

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
    if (info.size() > maxBytes) return OpenError(path, "File too large");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return OpenError(path, file.errorString());
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) return OpenError(path, file.errorString());
    if (bytes.size() > maxBytes) return OpenError(path, "File too large");
    return bytes;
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
