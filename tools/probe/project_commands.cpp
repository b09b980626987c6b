// Probe commands over project files: dump the records of a project file as
// JSON, and write a project as XML.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "core/document_tree.h"
#include "core/project_json.h"
#include "core/project_xml_file.h"

namespace probe {

namespace {

// An XML project starts with "<" after an optional byte-order mark and blanks;
// a binary one with the 32-bit length of its first marker.
bool LooksLikeXml(const QByteArray& head) {
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() &&
           (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    return i < head.size() && head[i] == '<';
}

// Reads a project file of either form into `tree`; the error text on failure.
std::optional<std::string> ReadAnyProject(const std::string& path, core::DocumentTree& tree) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "Cannot open file \"" + path + "\". " + file.errorString().toStdString();
    const QByteArray head = file.read(64);
    if (LooksLikeXml(head)) return core::LoadProjectFile(tree, path);
    return std::string("not an XML project file (binary project files: not read by this build)");
}

void PrintJson(const QJsonObject& object) {
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
}

int Usage(const char* usage) {
    std::fprintf(stderr, "usage: probe %s\n", usage);
    return 64;
}

int Fail(const std::string& message) {
    PrintJson(QJsonObject{{"error", QString::fromStdString(message)}});
    return 1;
}

}  // namespace

// project read FILE: every record of the project file, passwords masked.
int ProjectReadCommand(const Args& args) {
    if (args.size() != 1) return Usage("project read FILE");
    core::DocumentTree tree;
    if (auto error = ReadAnyProject(args[0], tree)) return Fail(*error);
    PrintJson(QJsonObject{{"screens", core::ProjectToJson(tree)}});
    return 0;
}

// project write-xml IN OUT: reads a project of either form and writes it as
// XML. Text files of items are written into "rtf" beside the probe.
int ProjectWriteXmlCommand(const Args& args) {
    if (args.size() != 2) return Usage("project write-xml IN OUT");
    core::DocumentTree tree;
    if (auto error = ReadAnyProject(args[0], tree)) return Fail(*error);
    if (auto error = core::WriteProjectXmlFile(tree, args[1])) return Fail(*error);
    PrintJson(QJsonObject{{"written", QString::fromStdString(args[1])},
                          {"screens", static_cast<int>(tree.ScreenCount())}});
    return 0;
}

}  // namespace probe
