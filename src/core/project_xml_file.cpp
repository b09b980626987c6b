#include "core/project_xml_file.h"

#include <QByteArray>

#include "core/file_io.h"
#include "core/project_open.h"
#include "core/project_xml_writer.h"
#include "platform/app_dir.h"

namespace core {

std::string LedConfigPath() {
    return (platform::AppDir() / "led_config.ini").string();
}

Result<void> LoadProjectFile(ProjectDocument& document, const std::string& path) {
    auto opened = OpenProjectFile(document, path, OpenMode::Append);
    if (!opened.ok()) return opened.failure();
    return Done();
}

Result<void> WriteProjectXmlFile(const DocumentTree& tree, const std::string& path) {
    auto document = WriteProjectXml(tree);
    if (!document.ok()) return document.failure();
    return WriteFileAtomically(path, document.value());
}

SaveResult SaveProjectXml(ProjectDocument& document, const ProjectNameAsker& askName) {
    if (!document.Empty()) {
        DocumentNode& first = document.Tree().Screen(0);
        document.SelectAndUpdate(first);
        document.SetCurrentScreenFromNode(&first);
    }
    if (document.FileName().empty()) {
        std::optional<std::string> chosen = askName ? askName() : std::nullopt;
        if (!chosen || chosen->empty()) return {SaveOutcome::Cancelled, {}};
        if (!chosen->ends_with(".qm")) *chosen += ".qm";
        document.SetFileName(*chosen);
    }
    const std::string& projectFileName = document.FileName();
    if (auto written = WriteProjectXmlFile(document.Tree(), projectFileName); !written.ok())
        return {SaveOutcome::Failed, written.failure().message};
    if (auto named =
            WriteFileAtomically(LedConfigPath(), QByteArray::fromStdString(projectFileName));
        !named.ok())
        return {SaveOutcome::Failed, named.failure().message};
    return {SaveOutcome::Saved, {}};
}

}  // namespace core
