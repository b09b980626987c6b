#pragma once
// Whether a screen can be encoded into card data, and if not, why. The panels
// warn with the reason; a send refuses with it.

#include <optional>
#include <string>
#include <string_view>

#include "core/screen_records.h"
#include "encode/plane_layout.h"

namespace encode {

// Room of one frame bank's payload: a red plane alone may fill it; with a
// green plane, that plane starts this many bytes after the red one.
inline constexpr long kSingleColourCapacity = 70000;
inline constexpr long kDualColourCapacity = 16000;

struct ScreenShape {
    std::string_view model;  // Scrn::Type
    std::string_view mode;   // Scrn::MS
    std::string_view scan;   // Scrn::SM
    std::string_view fold;   // Scrn::ZL
    int width = 0;           // Scrn::w
    int height = 0;          // Scrn::h
};

struct ScreenFormatCheck {
    bool ok = false;
    // A layout and a size above 0: a play can show the screen, though a
    // card may still not take it (its width, its planes' room).
    bool playable = false;
    std::optional<PlaneLayout> layout;  // set whenever the settings have one
    int bandHeight = 0;                 // 0 when the settings have no layout
    long planeSize = 0;                 // bytes of one plane, W x G
    long capacity = 0;                  // bytes a plane may take
    int widthMultiple = 8;              // the width must be a multiple of this
    int rowsCarried = 0;                // picture rows the planes hold; rows below are left out
    std::string reason;                 // for the user, empty when ok
};

ScreenFormatCheck ScreenFormat(const ScreenShape& screen, PlaneUse use = PlaneUse::Pages);

// The same for a screen record; a size of 0 or below is named with the screen
// and its size: 显示屏“屏一”的尺寸 0 x 32：屏幕的宽度和高度必须大于0!
ScreenFormatCheck ScreenFormat(const core::Scrn& screen, PlaneUse use = PlaneUse::Pages);

}  // namespace encode
