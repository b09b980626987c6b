// probe wiring NAME OUT.png: the wiring illustration NAME (case ignored) as a
// 300 x 130 PNG.
#include <QImage>
#include <cstdio>

#include "commands.h"
#include "render/wiring_pictures.h"

namespace probe {

int WiringCommand(const Args& args) {
    if (args.size() != 2) return Usage("wiring NAME OUT.png");
    const std::optional<QImage> picture = render::DrawWiringPicture(args[0]);
    if (!picture) return PrintError("unknown wiring picture: " + args[0]);
    if (!picture->save(QString::fromStdString(args[1]), "PNG"))
        return PrintError("cannot write " + args[1]);
    std::printf("{\"width\": %d, \"height\": %d}\n", picture->width(), picture->height());
    return 0;
}

}  // namespace probe
