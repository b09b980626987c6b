#pragma once
// SerializeByEffect: one page of a window into its data sectors. The page is
// encoded into bit planes sized to the page picture, then the member of the
// serialiser family that the entry effect and the card family choose writes
// the window's plane bytes as whole sectors.

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/screen_records.h"
#include "core/window_records.h"
#include "encode/sector_sink.h"
#include "encode/serialize_layout.h"
#include "platform/bitmap.h"

namespace encode {

// Plane buffers kept between pages so that a build allocates once.
struct PagePlaneBuffers {
    std::vector<uint8_t> red;
    std::vector<uint8_t> green;
};

struct SerializeContext {
    const core::Scrn& screen;
    SectorSink& sink;
    WindowRowMasks& rowMasks;
    PagePlaneBuffers& planes;
};

// Why a window's page is refused, as the user reads it: "窗口“名”无法编码：" and
// the reason.
std::string WindowRefusal(const core::Neir& window, const std::string& reason);

// The page picture is screen-wide with the window's page in the window's
// rectangle; for the dynamic-data window it is (x + strip width) wide. A
// screen that cannot be encoded, or a window that does not lie inside the
// page, is refused with WindowRefusal: nothing is written.
core::Result<void> SerializeByEffect(int effectCode, const platform::Bitmap& page,
                                     const core::Neir& window, const SerializeContext& context);

}  // namespace encode
