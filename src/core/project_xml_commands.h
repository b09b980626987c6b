#pragma once
// The XML project file on the program's own document: the save behind 保存
// and the close of the main window (`TForm1::SpeedButton3Click` and the other
// save commands call SaveProject), and the start-up load, installed into the
// hooks of globals.h.

#include <string>

#include "core/project_xml_file.h"

namespace core {

// Saves the document into ProjectFileName, asking for a name first when it
// is empty ("节目文件|*.qm"). A failed save shows its message; the previous
// file stays as it was.
SaveOutcome SaveProject();

// Appends the XML project at `path` to the document; a file that fails to
// load leaves the document as it was and throws its message (the start-up
// load shows it).
void LoadProjectFileOrThrow(const std::string& path);

// Points LoadProjectFileHook and SaveProjectHook at the two above.
void InstallXmlProjectHooks();

}  // namespace core
