#pragma once
// The wiring illustrations: the shift-register chips ("595") of one LED
// module joined into chains, with arrows where data goes in and out. Drawn
// black on white, 300 x 130 pixels, one bit per pixel.

#include <QImage>
#include <optional>
#include <string_view>

namespace render {

inline constexpr int kWiringPictureWidth = 300;
inline constexpr int kWiringPictureHeight = 130;

// The illustration of that name (see kWiringPictureNames; case ignored);
// nullopt for any other name.
std::optional<QImage> DrawWiringPicture(std::string_view name);

}  // namespace render
