#pragma once
// The XML project file on the program's document: the save behind 保存 and
// the close of the main window (`TForm1::SpeedButton3Click` and the other
// save commands call SaveProject), and the start-up load.

#include <string>

#include "core/project_open.h"
#include "core/project_xml_file.h"

namespace core {

// Saves the program's document into its file name, asking for a name first
// when it is empty ("节目文件|*.qm"). A failed save shows its message; the
// previous file stays as it was. A save that counts shows what it still has
// to say, when it has something (its folder could not be synced).
SaveOutcome SaveProject();

// Appends the project at `path` to the program's document and names the
// document after it when it is XML; a file that fails to load leaves the
// document as it was and throws its message (the start-up load shows it).
// The form read.
ProjectForm LoadProjectFileOrThrow(const std::string& path);

}  // namespace core
