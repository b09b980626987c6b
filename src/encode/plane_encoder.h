#pragma once
// Bit-plane encoders: a picture becomes the red plane and, where the layout
// says so, the green plane. Both take plane buffers from the caller and write
// only inside the first W x G bytes of each.
//
// What is written: for every picture row the plane carries (the first
// RowsCarried() rows) the bit of its band in the bytes of its layout is set
// or cleared by the pixel test (red, green, blue byte 0x80 or more). Bits of
// rows the picture does not have are kept, so a caller that wants them 0
// clears the planes first. In a fold layout, the rows of a fold group that
// lie below a short picture count as unlit; columns of an incomplete last
// column group are left out (a screen of that width is refused beforehand by
// ScreenFormat).

#include <cstdint>
#include <span>

#include "encode/plane_layout.h"
#include "platform/bitmap.h"

namespace encode {

// The encoder the program uses: whole rows, in strips of vectors, no
// allocation. Returns false, writing nothing, when a buffer is smaller than
// the plane (W x G bytes) it must hold; green may be empty when the layout
// writes no green plane.
bool EncodePlanes(const platform::Bitmap& picture, const PlaneLayout& layout,
                  std::span<uint8_t> red, std::span<uint8_t> green);

// The same result computed pixel by pixel from the layout's definition; kept
// as the yardstick the fast encoder is tested against.
bool EncodePlanesReference(const platform::Bitmap& picture, const PlaneLayout& layout,
                           std::span<uint8_t> red, std::span<uint8_t> green);

// True when the layout is one the encoders know (as ChoosePlaneLayout gives
// them) and the buffers can take its planes for that width.
bool PlanesFit(const PlaneLayout& layout, int width, std::span<const uint8_t> red,
               std::span<const uint8_t> green);

}  // namespace encode
