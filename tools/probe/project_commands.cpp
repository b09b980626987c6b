// Probe commands over project files: dump the records of a project file as
// JSON, and write a project as XML.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"

namespace probe {

namespace {}  // namespace

core::Result<void> ReadAnyProject(const std::string& path, core::ProjectDocument& document) {
    // A binary project's item files are extracted beside the probe.
    auto opened = core::OpenProjectFile(document, path, core::OpenMode::Replace);
    if (!opened.ok()) return opened.failure();
    return core::Done();
}

// project read FILE: every record of the project file, passwords masked.
int ProjectReadCommand(const Args& args) {
    if (args.size() != 1) return Usage("project read FILE");
    core::ProjectDocument tree;
    if (const auto error = ReadAnyProject(args[0], tree); !error.ok())
        return PrintIndentedError(error.failure().message);
    PrintIndented(QJsonObject{{"screens", core::ProjectToJson(tree.Tree())}});
    return 0;
}

// project write-xml IN OUT: reads a project of either form and writes it as
// XML. Text files of items are written into "rtf" beside the probe.
int ProjectWriteXmlCommand(const Args& args) {
    if (args.size() != 2) return Usage("project write-xml IN OUT");
    core::ProjectDocument tree;
    if (const auto error = ReadAnyProject(args[0], tree); !error.ok())
        return PrintIndentedError(error.failure().message);
    auto written = core::WriteProjectXmlFile(tree.Tree(), args[1]);
    if (!written.ok()) return PrintIndentedError(written.failure().message);
    PrintSaveWarning(written.value());
    PrintIndented(QJsonObject{{"written", QString::fromStdString(args[1])},
                              {"screens", static_cast<int>(tree.Tree().ScreenCount())}});
    return 0;
}

}  // namespace probe
