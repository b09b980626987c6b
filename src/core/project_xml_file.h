#pragma once
// The XML project file as the program uses it: the load at start-up
// (`LoadProjectFile`) and the save behind 保存 and the close of the main
// window, with "led_config.ini" in the data folder naming the file last
// saved.

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/project_document.h"
#include "core/result.h"
#include "platform/wait_clock.h"

namespace core {

// Appends the project of a file to `document`, as the start-up load does
// (OpenProjectFile in append mode, project_open.h): the whole file is read
// and checked first; on failure the document is left as it was and the
// message to show is returned.
Result<void> LoadProjectFile(ProjectDocument& document, const std::string& path);

enum class SaveOutcome { Saved, Cancelled, Failed };

struct SaveResult {
    SaveOutcome outcome;
    std::string message;  // why a save failed; for a save that counts, what it still has to say
};

// Asks for the name of a new project file ("节目文件|*.qm"); nullopt when the
// user cancels.
using ProjectNameAsker = std::function<std::optional<std::string>()>;

// Writes `tree` as an XML project file at `path`, in one step
// (SaveProjectFiles, project_save.h): the new files of changed items first,
// then the project file, replaced atomically; a save that fails leaves every
// file as it was. The records keep their names (a document's save gives them
// the new ones: SaveDocumentXml). "led_config.ini" is not touched. A save
// that counts gives what it still has to say, for every file it wrote.
Result<SaveWarning> WriteProjectXmlFile(const DocumentTree& tree, const std::string& path);

// Saves `document` as XML into its file name, asking for a name when it is
// empty (".qm" appended unless the name ends in it), which then becomes the
// document's. The first screen is selected and panel-updated first. The save
// is one step (SaveDocumentXml): changed items get new files, written before
// the project file, which is replaced atomically; the records take the new
// names, and then "led_config.ini" names the project. A failed save leaves
// every file as it was.
SaveResult SaveProjectXml(ProjectDocument& document, const ProjectNameAsker& askName);

// "led_config.ini" in the data folder: exactly the bytes of the path.
std::string LedConfigPath();

// The project a "led_config.ini" names: its whole content, up to a NUL if it
// holds one; none (empty) for content above kMaxLedConfigBytes.
std::string LastProjectIn(const QByteArray& ledConfig);

// The same read from `ledConfig`; empty when it is not a regular file of at
// most kMaxLedConfigBytes.
std::string ReadLastProject(const std::filesystem::path& ledConfig);

// Writes `ledConfig` naming `projectFileName`, atomically.
Result<SaveWarning> WriteLastProject(const std::string& ledConfig,
                                     const std::string& projectFileName);

// Lets "led_config.ini" in the data folder name `project` (the file 打开
// opened, XML or binary, or the working file at a close), so that the next
// start opens it. Nothing is written when it names that file already. The
// data folder is locked meanwhile (core/folders_lock.h): when another copy
// holds it past the wait, nothing is written and the message says so.
Result<SaveWarning> RememberProjectFile(const std::string& project,
                                        platform::WaitClock& clock = platform::RealWaitClock());

// RememberProjectFile of the document's working file, whether or not the file
// was written now. A project without a file leaves "led_config.ini" as it is.
Result<SaveWarning> RememberWorkingFile(const ProjectDocument& document,
                                        platform::WaitClock& clock = platform::RealWaitClock());

}  // namespace core
