// Probe commands over the document records.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "commands.h"
#include "core/new_window.h"
#include "core/records_json.h"
#include "core/screen_records.h"

namespace probe {

// new-records: the records the add commands make for a new screen, a new
// program, and a new window of each kind on that screen (with its content).
int NewRecordsCommand(const Args& /*args*/) {
    const core::Scrn screen = core::NewScreen();
    QJsonArray windows;
    for (const auto& info : core::WindowCommands()) {
        auto window = core::NewWindow(info.command, screen);
        // The text-window command adds its first item at once.
        if (auto* items = window->Items<core::Wenb>()) items->Append(core::NewWenb());
        // Its preview image placed as a new window's is, on no tree node.
        core::PictureStore pictures;
        core::PlacePreviewImage(pictures, *window, core::kNoNode);
        QJsonObject entry = core::ToJson(*window, &pictures);
        entry.insert("command", QString::fromUtf8(info.caption));
        entry.insert("imageIndex", info.imageIndex);
        windows.append(entry);
    }
    const QJsonObject all{{"screen", core::ToJson(screen)},
                          {"program", core::ToJson(core::NewProgram())},
                          {"windows", windows}};
    std::fputs(QJsonDocument(all).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

}  // namespace probe
