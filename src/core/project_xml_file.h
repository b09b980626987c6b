#pragma once
// The XML project file as the program uses it: the load at start-up
// (`LoadProjectFile`) and the save behind 保存 and the close of the main
// window, with "led_config.ini" beside the executable naming the file last
// saved.

#include <functional>
#include <optional>
#include <string>

#include "core/document_tree.h"

namespace core {

// What the layers above the core do while a project is loaded or saved. Both
// may be left empty (tests, the probe).
struct ProjectFileHooks {
    // A node has been selected in the tree: fill the property panels from it
    // and render it (a window into its preview image).
    std::function<void(DocumentNode&)> panelUpdate;
    // A screen has been read: size the preview window and choose the effect
    // lists by its mode and model (the last screen read decides).
    std::function<void(const Scrn&)> screenRead;
};

ProjectFileHooks& ProjectHooks();

// Appends the project of an XML file to `tree`. The whole file is read and
// checked first; on failure the tree is left as it was and the message to
// show is returned.
std::optional<std::string> LoadProjectFile(DocumentTree& tree, const std::string& path);

enum class SaveOutcome { Saved, Cancelled, Failed };

struct SaveResult {
    SaveOutcome outcome;
    std::string message;  // why a save failed
};

// Asks for the name of a new project file ("节目文件|*.qm"); nullopt when the
// user cancels.
using ProjectNameAsker = std::function<std::optional<std::string>()>;

// Writes `tree` as an XML project file at `path`: the text files of items
// first, then the project file, replaced atomically. "led_config.ini" is not
// touched.
std::optional<std::string> WriteProjectXmlFile(DocumentTree& tree, const std::string& path);

// Saves `tree` as XML into projectFileName, asking for a name when it is
// empty (".qm" appended unless the name ends in it). Text files of items are
// written first; the project file is replaced atomically, and then
// "led_config.ini" names it. A failed save leaves the previous file intact.
SaveResult SaveProjectXml(DocumentTree& tree, std::string& projectFileName,
                          const ProjectNameAsker& askName);

// "led_config.ini" beside the executable: exactly the bytes of the path.
std::string LedConfigPath();

}  // namespace core
