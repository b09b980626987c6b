// probe wiring NAME OUT.png: the wiring illustration NAME (case ignored) as a
// 300 x 130 PNG.
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "commands.h"
#include "render/wiring_pictures.h"

namespace probe {

namespace {

int Fail(const QString& message) {
    const QJsonObject error{{"error", message}};
    std::puts(QJsonDocument(error).toJson(QJsonDocument::Compact).constData());
    return 1;
}

}  // namespace

int WiringCommand(const Args& args) {
    if (args.size() != 2) {
        std::fputs("usage: probe wiring NAME OUT.png\n", stderr);
        return 64;
    }
    const std::optional<QImage> picture = render::DrawWiringPicture(args[0]);
    if (!picture) return Fail("unknown wiring picture: " + QString::fromStdString(args[0]));
    if (!picture->save(QString::fromStdString(args[1]), "PNG"))
        return Fail("cannot write " + QString::fromStdString(args[1]));
    std::printf("{\"width\": %d, \"height\": %d}\n", picture->width(), picture->height());
    return 0;
}

}  // namespace probe
