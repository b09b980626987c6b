#include "core/project_xml_file.h"

#include <QByteArray>

#include "core/file_io.h"
#include "core/project_open.h"
#include "core/project_xml_writer.h"
#include "platform/app_dir.h"

namespace core {

std::string LedConfigPath() {
    return (platform::DataDir() / "led_config.ini").string();
}

std::optional<std::string> LoadProjectFile(ProjectDocument& document, const std::string& path) {
    auto opened = OpenProjectFile(document, path, OpenMode::Append);
    if (auto* message = std::get_if<std::string>(&opened)) return *message;
    return std::nullopt;
}

std::optional<std::string> WriteProjectXmlFile(const DocumentTree& tree, const std::string& path) {
    auto document = WriteProjectXml(tree);
    if (auto* error = std::get_if<FileError>(&document)) return error->message;
    if (auto error = WriteFileAtomically(path, std::get<QByteArray>(document)))
        return error->message;
    return std::nullopt;
}

SaveResult SaveProjectXml(ProjectDocument& document, const ProjectNameAsker& askName) {
    if (!document.Empty()) {
        DocumentNode& first = document.Tree().Screen(0);
        document.SelectAndUpdate(first);
        document.SetCurrentScreenFromNode(&first);
    }
    const bool named = !document.FileName().empty();
    if (!named) {
        std::optional<std::string> chosen = askName ? askName() : std::nullopt;
        if (!chosen || chosen->empty()) return {SaveOutcome::Cancelled, {}};
        if (!chosen->ends_with(".qm")) *chosen += ".qm";
        document.SetFileName(*chosen);
    }
    const std::string projectFileName = document.FileName();
    if (auto error = WriteProjectXmlFile(document.Tree(), projectFileName)) {
        // No file of that name was made: the project stays unnamed, and the
        // next save asks again.
        if (!named) document.SetFileName("");
        return {SaveOutcome::Failed, *error};
    }
    if (auto error =
            WriteFileAtomically(LedConfigPath(), QByteArray::fromStdString(projectFileName)))
        return {SaveOutcome::Failed, error->message};
    return {SaveOutcome::Saved, {}};
}

}  // namespace core
