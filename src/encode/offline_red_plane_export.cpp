#include "encode/offline_red_plane_export.h"

#include <vector>

#include "core/file_io.h"
#include "core/project_document.h"
#include "encode/plane_encoder.h"
#include "platform/app_dir.h"

namespace encode {

RedPlaneExport ExportScreenRedPlane(const core::Scrn& screen) {
    return ExportScreenRedPlane(screen, core::ProgramDocument().Pictures().Frame(screen));
}

namespace {

// The first w x 16 bytes of the frame's plain red plane; empty when there is
// no frame yet.
QByteArray RedPlaneBytes(const core::Scrn& screen, const platform::Bitmap& frame, bool& encoded) {
    encoded = false;
    PlaneLayout plain;
    plain.bandHeight = 16;
    plain.scanRows = 16;
    const int width = frame.Width();
    if (width <= 0) return {};  // nothing composed yet: the file stays empty
    const auto size = static_cast<std::size_t>(plain.PlaneSize(width));
    std::vector<uint8_t> red(size, 0);
    std::vector<uint8_t> green(size, 0);
    encoded = EncodePlanes(frame, plain, red, green);
    if (!encoded) return {};
    const auto bytes =
        std::min<std::size_t>(size, static_cast<std::size_t>(std::max(screen.w, 0)) * 16);
    return QByteArray(reinterpret_cast<const char*>(red.data()), static_cast<qsizetype>(bytes));
}

}  // namespace

RedPlaneExport ExportScreenRedPlane(const core::Scrn& screen, const platform::Bitmap& frame) {
    RedPlaneExport result;
    result.file = platform::WorkFolder("data") / "0.bin";
    bool encoded = false;
    const QByteArray bytes =
        screen.BD.empty() ? QByteArray() : RedPlaneBytes(screen, frame, encoded);
    // The file is made anew in every case, whole or not at all.
    auto saved = core::WriteFileAtomically(result.file.string(), bytes);
    if (!saved.ok()) {
        result.message = saved.failure().message;
        return result;
    }
    result.warning = saved.value().Take();
    if (screen.BD.empty()) {
        result.message = kNoCardBoundMessage;
        return result;
    }
    result.written = encoded;
    return result;
}

}  // namespace encode
