// Probe commands over the binary project file.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <string>

#include "commands.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"

namespace probe {

// project write-binary IN OUT: reads the project IN of either form and writes
// it to OUT in the binary form, with the item files embedded. Text files of
// items are written into "rtf" beside the probe, and the item files of a
// binary IN are extracted beside it, as the program does beside itself.
int ProjectWriteBinaryCommand(const Args& args) {
    if (args.size() != 2) {
        std::fputs("usage: probe project write-binary IN OUT\n", stderr);
        return 64;
    }
    core::ProjectDocument tree;
    if (const auto error = ReadAnyProject(args[0], tree); !error.ok())
        return PrintIndentedError(error.failure().message);
    const core::BinarySaveResult saved = core::SaveBinaryProject(args[1], tree.Tree());
    if (!saved.ok) return PrintIndentedError(saved.message);
    if (!saved.warning.empty()) std::fprintf(stderr, "%s\n", saved.warning.c_str());
    QJsonArray notes;
    for (const auto& note : saved.notes) notes.append(QString::fromStdString(note));
    PrintIndented({{"written", QString::fromStdString(args[1])},
                   {"screens", static_cast<int>(tree.Tree().ScreenCount())},
                   {"notes", notes}});
    return 0;
}

}  // namespace probe
