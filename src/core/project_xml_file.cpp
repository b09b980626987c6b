#include "core/project_xml_file.h"

#include <QByteArray>
#include <QDateTime>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/project_item_files.h"
#include "core/project_open.h"
#include "core/project_xml_writer.h"
#include "platform/app_dir.h"

namespace core {

std::string LedConfigPath() {
    return (platform::DataDir() / "led_config.ini").string();
}

std::string LastProjectIn(const QByteArray& ledConfig) {
    if (ledConfig.size() > kMaxLedConfigBytes) return {};
    std::string content = ledConfig.toStdString();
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
    return WriteFileAtomically(ledConfig, QByteArray::fromStdString(projectFileName));
}

Result<SaveWarning> RememberWorkingFile(const ProjectDocument& document) {
    const std::string& working = document.FileName();
    const std::string config = LedConfigPath();
    if (working.empty() || ReadLastProject(config) == working) return SaveWarning();
    return WriteLastProject(config, working);
}

Result<void> LoadProjectFile(ProjectDocument& document, const std::string& path) {
    auto opened = OpenProjectFile(document, path, OpenMode::Append);
    if (!opened.ok()) return opened.failure();
    return Done();
}

Result<SaveWarning> WriteProjectXmlFile(const DocumentTree& tree, const std::string& path) {
    NewItemFilesGuard newFiles(tree);
    std::string warnings;
    auto document = WriteProjectXml(tree, warnings);
    if (!document.ok()) return document.failure();
    // A file the reader would refuse is never written; the earlier one stays.
    if (document.value().size() > kMaxXmlProjectBytes)
        return WriteError(path, ProjectTooLargeReason(ProjectForm::Xml));
    auto written = WriteFileAtomically(path, document.value());
    if (!written.ok()) return written;
    newFiles.Keep();
    AddWarning(warnings, written.value());
    return SaveWarning(std::move(warnings));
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
    auto written = WriteProjectXmlFile(document.Tree(), projectFileName);
    if (!written.ok()) {
        // No file of that name was made: the project stays unnamed, and the
        // next save asks again.
        if (!named) document.SetFileName("");
        return {SaveOutcome::Failed, written.failure().message};
    }
    document.MarkUnmodified();
    std::string warnings;
    AddWarning(warnings, written.value());
    auto recorded = WriteLastProject(LedConfigPath(), projectFileName);
    if (!recorded.ok()) return {SaveOutcome::Failed, recorded.failure().message};
    AddWarning(warnings, recorded.value());
    return {SaveOutcome::Saved, warnings};
}

namespace {

// A name in `folder` that no file had, claimed by making it empty: two copies
// of the program ending in the same second never write over each other's
// project, and a link standing under a name is passed over.
std::filesystem::path UnusedProjectName(const std::filesystem::path& folder) {
    const std::string stem =
        "未保存的项目-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    std::filesystem::path path = folder / (stem + ".qm");
    for (int n = 2; n < 1000; ++n) {
        const int claimed = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (claimed >= 0) {
            ::close(claimed);
            return path;
        }
        if (errno != EEXIST) return path;  // the write says why it cannot make the file
        path = folder / (stem + "-" + std::to_string(n) + ".qm");
    }
    return path;
}

}  // namespace

Result<std::string> SaveProjectUnasked(ProjectDocument& document,
                                       const std::filesystem::path& folder) {
    std::string failures;
    if (const std::string named = document.FileName(); !named.empty()) {
        auto written = WriteProjectXmlFile(document.Tree(), named);
        if (written.ok()) {
            document.MarkUnmodified();
            return named;
        }
        failures = written.failure().message + "\n";
    }
    const std::string path = UnusedProjectName(folder).string();
    auto written = WriteProjectXmlFile(document.Tree(), path);
    if (!written.ok()) {
        std::error_code ignored;  // the empty file that claimed the name
        std::filesystem::remove(path, ignored);
        return Failure{failures + written.failure().message};
    }
    document.SetFileName(path);
    document.MarkUnmodified();
    // The next start opens it; a config that cannot be written leaves the
    // project on disk all the same.
    if (auto recorded = WriteLastProject(LedConfigPath(), path); !recorded.ok())
        return recorded.failure();
    return path;
}

}  // namespace core
