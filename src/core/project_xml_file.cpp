#include "core/project_xml_file.h"

#include <QByteArray>

#include "core/file_io.h"
#include "core/globals.h"
#include "core/project_xml_reader.h"
#include "core/project_xml_writer.h"
#include "platform/app_dir.h"

namespace core {

namespace {

// Far above any project the program writes.
constexpr qint64 kMaxProjectBytes = qint64{256} << 20;

void SelectAndUpdate(DocumentTree& tree, DocumentNode& node) {
    tree.Select(&node);
    if (ProjectHooks().panelUpdate) ProjectHooks().panelUpdate(node);
}

// Moves the records read into the tree, window by window selecting each
// new window so that the panels render it.
void AppendToTree(DocumentTree& tree, ProjectContent& project) {
    for (auto& screen : project) {
        screen.screen->frame.SetSize(screen.screen->w, screen.screen->h);
        DocumentNode& screenNode = tree.AddScreen(std::move(*screen.screen));
        CurrentScreen = screenNode.Screen();
        if (ProjectHooks().screenRead) ProjectHooks().screenRead(*screenNode.Screen());
        for (auto& program : screen.programs) {
            DocumentNode& programNode = tree.AddProgram(screenNode, std::move(*program.program));
            for (auto& window : program.windows)
                SelectAndUpdate(tree, tree.AddWindow(programNode, std::move(window)));
        }
    }
}

}  // namespace

ProjectFileHooks& ProjectHooks() {
    static ProjectFileHooks hooks;
    return hooks;
}

std::string LedConfigPath() {
    return (platform::AppDir() / "led_config.ini").string();
}

std::optional<std::string> LoadProjectFile(DocumentTree& tree, const std::string& path) {
    auto bytes = ReadWholeFile(path, kMaxProjectBytes);
    if (auto* error = std::get_if<FileError>(&bytes)) return error->message;
    auto read = ReadProjectXml(std::get<QByteArray>(bytes));
    if (auto* error = std::get_if<ProjectReadError>(&read)) return error->message;
    auto& project = std::get<ProjectContent>(read);
    if (project.empty()) return std::nullopt;
    AppendToTree(tree, project);
    if (tree.Selected() == nullptr) SelectAndUpdate(tree, tree.Screen(0));
    SetCurrentScreenFromNode(tree.Selected());
    return std::nullopt;
}

std::optional<std::string> WriteProjectXmlFile(DocumentTree& tree, const std::string& path) {
    auto document = WriteProjectXml(tree);
    if (auto* error = std::get_if<FileError>(&document)) return error->message;
    if (auto error = WriteFileAtomically(path, std::get<QByteArray>(document)))
        return error->message;
    return std::nullopt;
}

SaveResult SaveProjectXml(DocumentTree& tree, std::string& projectFileName,
                          const ProjectNameAsker& askName) {
    if (!tree.Empty()) {
        SelectAndUpdate(tree, tree.Screen(0));
        SetCurrentScreenFromNode(&tree.Screen(0));
    }
    if (projectFileName.empty()) {
        std::optional<std::string> chosen = askName ? askName() : std::nullopt;
        if (!chosen || chosen->empty()) return {SaveOutcome::Cancelled, {}};
        if (!chosen->ends_with(".qm")) *chosen += ".qm";
        projectFileName = *chosen;
    }
    if (auto error = WriteProjectXmlFile(tree, projectFileName))
        return {SaveOutcome::Failed, *error};
    if (auto error =
            WriteFileAtomically(LedConfigPath(), QByteArray::fromStdString(projectFileName)))
        return {SaveOutcome::Failed, error->message};
    return {SaveOutcome::Saved, {}};
}

}  // namespace core
