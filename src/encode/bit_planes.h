#pragma once
// EncodeBitPlanes: a screen-wide picture into the plane pair RedPlane and
// GreenPlane point at, by the screen's model, mode, scan and fold.

#include <string_view>

#include "platform/bitmap.h"

namespace encode {

struct ScreenSettingsText {
    std::string_view model;  // Type
    std::string_view mode;   // MS
    std::string_view scan;   // SM
    std::string_view fold;   // ZL
};

// Writes nothing when the settings have no layout for offline pages or the
// planes would not fit their bank; no result, no message (the send refuses
// such screens beforehand, through ScreenFormat).
void EncodeBitPlanes(const platform::Bitmap& bitmap, const ScreenSettingsText& screen);

// The same for the current screen (core::CurrentScreen()); nothing without one.
void EncodeBitPlanes(const platform::Bitmap& bitmap);

}  // namespace encode
