#pragma once
// The segments of a JPEG that the picture decoder keeps in memory (comments,
// Exif and ICC data), counted in one pass over the bytes. The decoder appends
// each kept segment to the end of a list it walks from the start, so the cost
// of a file grows with the square of their number: a file of a megabyte of
// tiny comments would take minutes. A real picture carries a handful (an ICC
// profile is cut into at most 255), so a file with more is refused unread.
// Their bytes, and the scans of a progressive picture, are bounded as well.
// The walk finds the markers where the decoder finds them: it passes over the
// bytes that start no marker as the decoder does, so no stray byte between two
// segments hides the rest of the file from the count.

#include <QByteArrayView>
#include <cstdint>
#include <string>

#include "core/document_limits.h"
#include "core/result.h"

namespace core {

// The longest side the JPEG decoder reads (its JPEG_MAX_DIMENSION); a JPEG
// whose frame header gives more is refused by it before anything is decoded.
inline constexpr int kMaxJpegSide = 65500;

// Whether the bytes start as a JPEG does (FF D8).
bool LooksLikeJpeg(QByteArrayView bytes);

// What a JPEG asks of the decoder before it decodes: its kept segments
// (comments, Exif (APP1) and ICC (APP2)), their bytes, and its scans.
struct JpegSegments {
    int64_t kept = 0;
    int64_t keptBytes = 0;
    int64_t scans = 0;
    // The size its first frame header gives (0 x 0 for none), read where the
    // decoder reads it, also past what the decoder can take.
    int width = 0;
    int height = 0;
};

// The segments of a JPEG up to its end marker (or a second start marker, or
// a segment cut by the file's end), counting no further than `keptStopAt`
// kept segments; all zero for anything that does not start as a JPEG.
JpegSegments CountJpegSegments(QByteArrayView bytes, int64_t keptStopAt);

// How many comment, Exif (APP1) and ICC (APP2) segments the JPEG holds, as
// CountJpegSegments finds them, counting no further than `stopAt`.
int64_t CountKeptJpegSegments(QByteArrayView bytes, int64_t stopAt);

// Refuses a JPEG of more kept segments than kMaxKeptJpegSegments, of more
// kept bytes than kMaxKeptJpegBytes or of more scans than kMaxJpegScans
// (core/document_limits.h), naming the file, what was found and the limit;
// done for anything else.
Result<void> CheckJpegSegments(QByteArrayView bytes, const std::string& path);
// The same for the segments already counted (with kMaxKeptJpegSegments + 1
// as `keptStopAt`).
Result<void> CheckJpegSegments(const JpegSegments& found, const std::string& path);

}  // namespace core
