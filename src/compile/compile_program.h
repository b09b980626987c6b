#pragma once
// CompileProgram: one program of a screen into its sectors of the offline
// data file. The program's run (with its flowing border when it has one),
// then per window its descriptor and its content: page headers with the
// effect-ordered page data, animation frames, the dynamic-data strip, or a
// date/time window's clock blocks. Counts land in the records (the build
// patches them into the file at its end).
//
// Every page is drawn on a screen-size working picture: the window's
// rectangle gets a copy of the page (never the item's own picture), the
// window frame is painted on that copy, and the serialiser of the page's
// entry effect writes the rectangle.

#include <filesystem>
#include <functional>
#include <optional>

#include "compile/content_hooks.h"
#include "compile/drawn_pictures.h"
#include "core/document_tree.h"
#include "core/screen_records.h"
#include "encode/sector_sink.h"

namespace compile {

struct CompileSetup {
    const core::Scrn& screen;
    encode::SectorSink& sink;
    const ContentHooks& hooks;
    // The picture files this build has read.
    PictureReads& pictureReads;
    // The item pages this build drew.
    DrawnPictures& drawnPictures;
    // The unattended mode's override folder; none outside that mode.
    std::optional<std::filesystem::path> overrides;
    // Where the animation frame files are ("gif" in the data folder).
    std::filesystem::path gifFolder;
    // Called after every page; false stops the compile with kStoppedMessage.
    std::function<bool()> betweenPages;
};

// Compiles the program of `programNode`. The message when it stops (a render
// that failed, a file that cannot be read, a screen the serialisers refuse,
// a write that failed); the file then holds part of the program.
core::Result<void> CompileProgram(core::DocumentNode& programNode, const CompileSetup& setup);

}  // namespace compile
