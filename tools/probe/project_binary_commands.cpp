// Probe commands over the binary project file.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <string>

#include "commands.h"
#include "core/globals.h"
#include "core/project_binary_reader.h"
#include "core/project_binary_writer.h"

namespace probe {

namespace {

int PrintJson(const QJsonObject& object, int status) {
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
    return status;
}

int Failure(const std::string& message) {
    return PrintJson({{"error", QString::fromStdString(message)}}, 1);
}

}  // namespace

// project write-binary IN OUT: opens the project IN and writes it to OUT in
// the binary form. The item files of a binary IN are extracted beside the
// probe, as an open does beside the program.
int ProjectWriteBinaryCommand(const Args& args) {
    if (args.size() != 2) return Failure("usage: project write-binary IN OUT");
    core::DocumentTree& tree = core::ProjectTree();
    const core::BinaryOpenResult opened = core::OpenBinaryProject(args[0], tree);
    if (!opened.ok) return Failure(opened.message);
    const core::BinarySaveResult saved = core::SaveBinaryProject(args[1], tree);
    if (!saved.ok) return Failure(saved.message);
    QJsonArray notes;
    for (const auto& note : saved.notes) notes.append(QString::fromStdString(note));
    return PrintJson({{"written", QString::fromStdString(args[1])}, {"notes", notes}}, 0);
}

}  // namespace probe
