#pragma once
// Picture steps of the program compiler on the screen-size working picture:
// a page cut from a source into the window's rectangle, an animation frame
// stretched into it, and the animation colour key. Sources are only read;
// whatever a source does not cover stays black.

#include <QImage>
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"
#include "platform/bitmap.h"

namespace compile {

struct Area {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Copies source's (sx, sy, w, h) to target's (tx, ty); both clipped, so a
// source smaller than the area leaves the rest of the target as it was.
void CopyArea(const platform::Bitmap& source, int sx, int sy, int w, int h,
              platform::Bitmap& target, int tx, int ty);

// The whole source scaled by nearest pixel into `area` of the target.
void StretchInto(const platform::Bitmap& source, platform::Bitmap& target, const Area& area);

// The animation colour key inside `area`: "白色" turns every pixel whose red,
// green and blue are all 0x80 or more black; "黑色" turns every pixel whose
// three bytes are all 0x80 or less white; any other key changes nothing.
void ApplyColourKey(const std::string& key, platform::Bitmap& picture, const Area& area);

// The message of a text file that cannot be read.
std::string UnreadableFileMessage(const std::filesystem::path& path);

}  // namespace compile
