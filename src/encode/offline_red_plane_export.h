#pragma once
// Developer export: the red plane of a screen's last composed frame, laid out
// plain at a band height of 16 whatever the screen's scan, fold, model or
// mode, written to "data/0.bin" in the data folder.

#include <filesystem>
#include <string>

#include "core/screen_records.h"
#include "platform/bitmap.h"

namespace encode {

inline constexpr const char* kNoCardBoundMessage = "显示屏没有绑定控制卡,请先绑定!";

struct RedPlaneExport {
    bool written = false;
    std::string message;  // for the user when not written
    std::string warning;  // what the file's save that counted still has to say
    std::filesystem::path file;
};

// The file is always created anew (empty when the screen has no bound card
// or no frame); the first w x 16 plane bytes of `frame` go into it.
RedPlaneExport ExportScreenRedPlane(const core::Scrn& screen, const platform::Bitmap& frame);
// The same with the screen's frame in the program document's pictures.
RedPlaneExport ExportScreenRedPlane(const core::Scrn& screen);

}  // namespace encode
