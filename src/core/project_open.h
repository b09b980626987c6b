#pragma once
// Opening a project file into a document, either form: the start-up load, the
// open command and the probe all come here. The whole file is read, told apart
// (XML or binary) and checked, and a binary file's item files are extracted,
// before the document is touched; a file that fails leaves the document
// exactly as it was and tells no listener.

#include <QByteArray>
#include <memory>
#include <string>
#include <string_view>

#include "core/project_content.h"
#include "core/result.h"

namespace core {

class ProjectDocument;
namespace binary {
struct ParsedProject;
}

enum class ProjectForm { Xml, Binary };

// An XML project starts with "<" after an optional byte-order mark and blanks,
// in UTF-8 or in UTF-16 (either byte order, with or without a mark), whatever
// encoding it then declares; anything else is taken for the binary form.
ProjectForm FormOfProject(const QByteArray& head);

// Why a project is not saved in `form`: the file would pass the largest
// project file of that form that opens again (core/document_limits.h).
std::string ProjectTooLargeReason(ProjectForm form);

enum class OpenMode {
    Replace,  // the open command: the file's project replaces the document's
    Append,   // the start-up load: after the nodes already there
};

// A project file read whole and checked, not yet in any document.
struct CheckedProject {
    std::string path;
    ProjectForm form = ProjectForm::Xml;
    ProjectContent xml;
    // The binary form's records and item files refer into `bytes`.
    QByteArray bytes;
    std::shared_ptr<binary::ParsedProject> binary;
};

// Reads the whole file at `path`, tells its form and checks it; nothing is
// written and no document touched. The message to show on failure. A file
// larger than the largest project file of its form is refused (TooLargeError)
// before more than its first bytes are read, and a binary file whose
// structure fails, or goes on past its end, before more than that is read.
Result<CheckedProject> CheckProjectFile(const std::string& path);

// Extracts a binary project's item files, then installs the records into
// `document` (InstallProject) and names it: the path for an XML file, empty
// for a binary one. A failed extraction leaves the document as it was and
// gives the message.
Result<void> InstallCheckedProject(ProjectDocument& document, CheckedProject& project,
                                   OpenMode mode);

// Reads, checks and installs the project file at `path`: CheckProjectFile,
// then InstallCheckedProject. The document's file
// name becomes `path` for an XML file and empty for a binary one (saving it
// then asks for a name). The result is the form read, or the message to show.
Result<ProjectForm> OpenProjectFile(ProjectDocument& document, const std::string& path,
                                    OpenMode mode);

// Reads `bytes` as a binary project: checks it whole, extracts its item files
// and replaces the content of `document` (InstallCheckedProject). On failure
// `document` is unchanged. Files on disk are opened with OpenProjectFile.
Result<void> ReadBinaryProject(std::string_view bytes, ProjectDocument& document);

// Moves checked records into the document: each screen read becomes current
// and is told to the screen-read hook; an XML project selects (and
// panel-updates) each window as it is added, a binary one only the window
// read last; either selects the first screen when nothing else is selected
// and makes the selection's screen current.
void InstallProject(ProjectDocument& document, ProjectContent& project, ProjectForm form,
                    OpenMode mode);

}  // namespace core
