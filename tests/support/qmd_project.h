#pragma once
// The project the probe tests send and draw: one 64 x 32 QM-D screen, 16扫,
// 直行, with programs of one picture-text window each.

#include <string>
#include <utility>

#include "core/content_records.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"

namespace testsupport {

inline core::Scrn QmdScreen(const std::string& mode = "脱机+单色") {
    core::Scrn screen = core::NewScreen();
    screen.Type = "QM-D";
    screen.SM = "16扫";
    screen.ZL = "直行";
    screen.MS = mode;
    screen.w = 64;
    screen.h = 32;
    return screen;
}

// Writes the project of `screen` with `programs` programs to `path`; whether
// it was written. Each window plays `picture` when one is given.
inline bool WriteQmdProject(const std::string& path, core::Scrn screen, int programs,
                            const std::string& picture = {}) {
    core::ProjectDocument tree;
    core::DocumentNode& node = tree.AddScreen(std::move(screen));
    for (int p = 0; p < programs; ++p) {
        auto& program = tree.AddProgram(node, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::PictureText, *node.Screen());
        if (!picture.empty()) window->Items<core::Tuw>()->Append(core::NewTuw(picture));
        tree.AddWindow(program, std::move(window));
    }
    return core::WriteProjectXmlFile(tree.Tree(), path).ok();
}

}  // namespace testsupport
