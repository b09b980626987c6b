/*
 * Connects the project document to the XML open and save steps and to "led_config.ini", the
 * data-folder file that names the project to open next. A save first selects the first screen,
 * then settles the file name, asking for one if needed. It then writes through SaveDocumentXml,
 * marks the document unmodified, and finally records the file name in "led_config.ini" while the
 * data folder is locked. Warnings from the write and from the record are gathered into a single
 * message.
 */
#include "core/project_xml_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <cerrno>

#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/folders_lock.h"
#include "core/project_open.h"
#include "core/project_save.h"
#include "platform/app_dir.h"

namespace core {

std::string LedConfigPath() {
    return (platform::DataDir() / "led_config.ini").string();
}

std::string LastProjectIn(const QByteArray& ledConfig) {
    // The size is checked here as well as when reading, so bytes passed in directly are held to
    // the same limit.
    if (ledConfig.size() > kMaxLedConfigBytes) return {};
    std::string content = ledConfig.toStdString();
    // Only what comes before the first NUL counts as the name: the bytes "a.qm\0xyz" give "a.qm".
    const size_t nul = content.find('\0');
    if (nul != std::string::npos) content.resize(nul);
    return content;
}

std::string ReadLastProject(const std::filesystem::path& ledConfig) {
    // Read only as a regular file: anything else there names no project.
    const auto bytes = ReadWholeFile(ledConfig.string(), kMaxLedConfigBytes);
    return bytes.ok() ? LastProjectIn(bytes.value()) : std::string();
}

Result<SaveWarning> WriteLastProject(const std::string& ledConfig,
                                     const std::string& projectFileName) {
    // The file holds only the name, with no line ending, which is what LastProjectIn reads back.
    return WriteFileAtomically(ledConfig, QByteArray::fromStdString(projectFileName));
}

Result<SaveWarning> RememberProjectFile(const std::string& project, platform::WaitClock& clock) {
    // An empty name means there is no project to remember, so nothing is locked or written and no
    // warning is given.
    if (project.empty()) return SaveWarning();
    // Another copy ending now may be naming its kept changes there.
    const auto lock = FoldersLock::Take({platform::DataDir()}, clock);
    // The path is computed before the lock result is checked, so a lock failure can be reported
    // against the config file.
    const std::string config = LedConfigPath();
    // If the lock cannot be taken, the failure is returned as a write error on the config file and
    // the file is not touched.
    if (!lock.ok()) return WriteError(config, lock.failure().message);
    // The compare and the write both happen while the lock is held, so another copy cannot change
    // the file between them.
    if (ReadLastProject(config) == project) return SaveWarning();
    return WriteLastProject(config, project);
}

Result<SaveWarning> RememberWorkingFile(const ProjectDocument& document,
                                        platform::WaitClock& clock) {
    return RememberProjectFile(document.FileName(), clock);
}

Result<void> LoadProjectFile(ProjectDocument& document, const std::string& path) {
    // Only success or failure matters here; whatever OpenProjectFile returns on success is
    // dropped.
    auto opened = OpenProjectFile(document, path, OpenMode::Append);
    if (!opened.ok()) return opened.failure();
    return Done();
}

Result<SaveWarning> WriteProjectXmlFile(const DocumentTree& tree, const std::string& path) {
    auto saved = SaveProjectFiles(tree, path);
    if (!saved.ok()) return saved.failure();
    // The warning is moved out of the save result, which is not used again.
    return std::move(saved.value().warning);
}

SaveResult SaveProjectXml(ProjectDocument& document, const ProjectNameAsker& askName) {
    // An empty document has no screen 0 to select, so this step is skipped.
    if (!document.Empty()) {
        DocumentNode& first = document.Tree().Screen(0);
        document.SelectAndUpdate(first);
        document.SetCurrentScreenFromNode(&first);
    }
    const bool named = !document.FileName().empty();
    if (!named) {
        // A null askName counts as a cancel, as does an empty answer; the result then carries no
        // message.
        std::optional<std::string> chosen = askName ? askName() : std::nullopt;
        if (!chosen || chosen->empty()) return {SaveOutcome::Cancelled, {}};
        // "show" becomes "show.qm", while "show.qm" is left as it is; the check is case-sensitive,
        // so "show.QM" becomes "show.QM.qm".
        if (!chosen->ends_with(".qm")) *chosen += ".qm";
        document.SetFileName(*chosen);
    }
    const std::string projectFileName = document.FileName();
    auto written = SaveDocumentXml(document, projectFileName);
    if (!written.ok()) {
        // No file of that name was made: the project stays unnamed, and the
        // next save asks again.
        if (!named) document.SetFileName("");
        return {SaveOutcome::Failed, written.failure().message};
    }
    // The document is marked unmodified once the project file is written, before "led_config.ini"
    // is updated, so a failure after this point still leaves it marked saved.
    document.MarkUnmodified();
    std::string warnings;
    AddWarning(warnings, written.value());
    // This goes through the default real wait clock, so the save may wait for another copy's lock
    // on the data folder.
    auto recorded = RememberWorkingFile(document);
    // A failed record of the file name is reported as Failed even though the project file has
    // already been written, and the warnings gathered so far are dropped.
    if (!recorded.ok()) return {SaveOutcome::Failed, recorded.failure().message};
    AddWarning(warnings, recorded.value());
    return {SaveOutcome::Saved, warnings};
}

}  // namespace core
