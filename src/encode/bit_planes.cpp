#include "encode/bit_planes.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "core/globals.h"
#include "core/project_document.h"
#include "encode/globals.h"
#include "encode/plane_encoder.h"
#include "encode/screen_format.h"

namespace encode {

void EncodeBitPlanes(const platform::Bitmap& bitmap, const ScreenSettingsText& screen) {
    const auto layout =
        ChoosePlaneLayout(screen.model, screen.mode, screen.scan, screen.fold, PlaneUse::Pages);
    if (!layout) return;
    // With a green plane the red plane must end where the green one begins.
    const long capacity = layout->writeGreen ? kDualColourCapacity : kSingleColourCapacity;
    if (layout->PlaneSize(bitmap.Width()) > capacity) return;
    // The plane pair stays on its bank while the encoder fills it.
    const std::shared_lock filling(core::FrameBankLock);
    const size_t redRoom = std::min(RedPlane.size(), static_cast<size_t>(capacity));
    EncodePlanes(bitmap, *layout, RedPlane.first(redRoom), GreenPlane);
}

void EncodeBitPlanes(const platform::Bitmap& bitmap) {
    const core::Scrn* screen = core::CurrentScreen();
    if (screen == nullptr) return;
    EncodeBitPlanes(bitmap, {screen->Type, screen->MS, screen->SM, screen->ZL});
}

}  // namespace encode
