#pragma once
// How large the frames of a GIF decode, read from its logical screen and
// image descriptors without decoding any picture data, so a GIF of a few
// hundred bytes cannot make us decode or write gigabytes of frames.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

#include "core/document_limits.h"
#include "core/result.h"

namespace render {

using core::kMaxGifFrames;
using core::kMaxGifFrameSide;

struct GifExtent {
    // The screen the frames are drawn on: a side the GIF gives as 0 is taken
    // from the first frame, as the decoder does.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t frames = 0;         // image descriptors found
    int32_t largestSide = 0;    // of the screen and of every frame as drawn
    int64_t decodedPixels = 0;  // all frames, each as large as it is drawn
};

// Walks the GIF's blocks. Each frame decodes to the screen, grown to hold the
// frame where the frame reaches past it. A stream that ends early or holds an
// unknown block counts the frames found up to there. nullopt when the bytes
// are not a GIF.
std::optional<GifExtent> MeasureGif(const QByteArray& bytes);

// Whether the bytes may go to the GIF decoder: measured as a GIF and within
// the bounds below. The decoder also takes bytes that are no GIF by their
// signature ("GIF89" and any sixth byte); what was not measured is never
// decoded.
bool MayDecodeGif(const QByteArray& bytes);

// How many frames the decoder may be asked for: those measured, or none when
// the bytes may not be decoded. The decoder reads some malformed blocks
// otherwise than the measure does and can find more frames than were
// measured; those would pass the budget unchecked.
int32_t DecodableGifFrames(const QByteArray& bytes);

// Why the GIF at `gifPath` (its bytes) must not be decoded: a frame or screen
// side above kMaxGifFrameSide, more frames than kMaxGifFrames (named with
// their count), or more pixels in all frames than a project may hold. Done
// when it may.
core::Result<void> CheckGifBounds(const QByteArray& bytes, const std::string& gifPath);

}  // namespace render
