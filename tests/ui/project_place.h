#pragma once
// A project of one screen at a given place on the desktop, written as the
// program writes it, and the place a saved project holds: for checks that
// loading and saving a project leave its screen where it was.

#include <QPoint>
#include <QSize>
#include <string>

#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"

namespace testsupport {

// A screen of `size` (256 x 96 unless given) at `place` with one program and
// one static text window.
inline bool WriteProjectAt(const std::string& path, QPoint place, QSize size = {256, 96}) {
    core::ProjectDocument project;
    core::Scrn screen = core::NewScreen();
    screen.x = place.x();
    screen.y = place.y();
    screen.w = size.width();
    screen.h = size.height();
    core::DocumentNode& screenNode = project.AddScreen(std::move(screen));
    core::DocumentNode& program = project.AddProgram(screenNode, core::NewProgram());
    auto window = core::NewWindow(core::WindowCommand::StaticText, *screenNode.Screen());
    window->w = 64;
    window->h = 32;
    window->Content<core::JZWenb>()->stream = "AB\r\n";
    project.AddWindow(program, std::move(window));
    return core::WriteProjectXmlFile(project.Tree(), path).ok();
}

// The place of the first screen of the project saved at `path`; a place no
// screen has when it cannot be read.
inline QPoint SavedPlace(const std::string& path) {
    core::ProjectDocument saved;
    if (!core::LoadProjectFile(saved, path).ok() || saved.ScreenCount() == 0)
        return {-99999, -99999};
    const core::Scrn& screen = *saved.Screen(0).Screen();
    return {screen.x, screen.y};
}

}  // namespace testsupport
