#include "core/project_xml_commands.h"

#include <stdexcept>

#include "core/project_document.h"
#include "platform/dialogs.h"

namespace core {

SaveOutcome SaveProject() {
    const auto askName = [] { return platform::SaveFileDialog("节目文件|*.qm", ""); };
    const SaveResult result = SaveProjectXml(ProgramDocument(), askName);
    // A failure, or what a save that counts still has to say.
    if (!result.message.empty()) platform::ShowMessage(result.message);
    return result.outcome;
}

ProjectForm LoadProjectFileOrThrow(const std::string& path) {
    auto opened = OpenProjectFile(ProgramDocument(), path, OpenMode::Append);
    if (!opened.ok()) throw std::runtime_error(opened.failure().message);
    return opened.value();
}

}  // namespace core
