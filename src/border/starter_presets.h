#pragma once
// The starter set of preset borders the program ships with: simple motifs
// (dots, dashes, chevrons, double lines, alternating colours, running lights,
// stripes, waves) in the four cell colours, drawn here so the catalogue is
// never empty. They are ordinary preset files: the user may replace them.

#include <QImage>
#include <filesystem>
#include <vector>

#include "core/file_io.h"
#include "core/result.h"

namespace border {

struct StarterFolder {
    int page;   // index into the catalogue's pages
    int count;  // files 1 .. count
    int width;  // pattern size of every file in the folder
    int height;
    int first;  // the folder's first motif in the motif sequence
};

// The folders of the starter set, with as many files as the pickers and
// pages offer; the five 自定义 pages stay empty for the user's own.
const std::vector<StarterFolder>& StarterFolders();

// Motif `index` of the sequence at width x height: a picture of one pixel per
// cell, each pixel black, red, green or yellow.
QImage StarterPicture(int index, int width, int height);

// Writes every starter file as a 24-bit BMP under `presetRoot` (the "边框"
// folder), making the page folders; files already there are replaced.
// A write that counts gives what it still has to say.
core::Result<core::SaveWarning> WriteStarterCatalogue(const std::filesystem::path& presetRoot);

}  // namespace border
