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
#include "core/project_binary_reader.h"
#include "core/project_json.h"
#include "core/project_xml_file.h"

namespace probe {

namespace {

// An XML project starts with "<" after an optional byte-order mark and blanks,
// in UTF-8 or in UTF-16 (either byte order); a binary one with the 32-bit
// length of its first marker.
bool LooksLikeXml(const QByteArray& head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return true;
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() &&
           (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    if (i < head.size() && head[i] == '<') return true;
    // Big-endian UTF-16 without a byte-order mark: a zero byte, then "<".
    return head.startsWith(QByteArray("\0<", 2));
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

std::optional<std::string> ReadAnyProject(const std::string& path, core::DocumentTree& tree) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "Cannot open file \"" + path + "\". " + file.errorString().toStdString();
    const QByteArray head = file.read(64);
    if (LooksLikeXml(head)) return core::LoadProjectFile(tree, path);
    // The binary form: its item files are extracted beside the probe.
    const core::BinaryOpenResult opened = core::OpenBinaryProject(path, tree);
    if (!opened.ok) return opened.message;
    return std::nullopt;
}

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
