#include "encode/offline_red_plane_export.h"

#include <fstream>
#include <vector>

#include "core/project_document.h"
#include "encode/plane_encoder.h"
#include "platform/app_dir.h"

namespace encode {

RedPlaneExport ExportScreenRedPlane(const core::Scrn& screen) {
    return ExportScreenRedPlane(screen, core::ProgramDocument().Pictures().Frame(screen));
}

RedPlaneExport ExportScreenRedPlane(const core::Scrn& screen, const platform::Bitmap& frame) {
    RedPlaneExport result;
    result.file = platform::WorkFolder("data") / "0.bin";
    std::ofstream out(result.file, std::ios::binary | std::ios::trunc);
    if (!out) {
        result.message = "cannot create " + result.file.string();
        return result;
    }
    if (screen.BD.empty()) {
        result.message = kNoCardBoundMessage;
        return result;
    }
    PlaneLayout plain;
    plain.bandHeight = 16;
    plain.scanRows = 16;
    const int width = frame.Width();
    if (width <= 0) return result;  // nothing composed yet: the file stays empty
    const auto size = static_cast<std::size_t>(plain.PlaneSize(width));
    std::vector<uint8_t> red(size, 0);
    std::vector<uint8_t> green(size, 0);
    if (!EncodePlanes(frame, plain, red, green)) return result;
    const auto bytes =
        std::min<std::size_t>(size, static_cast<std::size_t>(std::max(screen.w, 0)) * 16);
    out.write(reinterpret_cast<const char*>(red.data()), static_cast<std::streamsize>(bytes));
    result.written = static_cast<bool>(out.flush());
    return result;
}

}  // namespace encode
