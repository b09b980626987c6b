#pragma once
// The segments of a JPEG that the picture decoder keeps in memory (comments,
// Exif and ICC data), counted in one pass over the bytes. The decoder appends
// each kept segment to the end of a list it walks from the start, so the cost
// of a file grows with the square of their number: a file of a megabyte of
// tiny comments would take minutes. A real picture carries a handful (an ICC
// profile is cut into at most 255), so a file with more is refused unread.

#include <QByteArrayView>
#include <cstdint>
#include <string>

#include "core/document_limits.h"
#include "core/result.h"

namespace core {

// Whether the bytes start as a JPEG does (FF D8).
bool LooksLikeJpeg(QByteArrayView bytes);

// How many comment, Exif (APP1) and ICC (APP2) segments the JPEG holds, up
// to its end marker or the first byte that cannot belong, counting no further
// than `stopAt`.
int64_t CountKeptJpegSegments(QByteArrayView bytes, int64_t stopAt);

// Refuses a JPEG of more kept segments than kMaxKeptJpegSegments, naming
// the file, the count found and the limit; done for anything else.
Result<void> CheckJpegSegments(QByteArrayView bytes, const std::string& path);

}  // namespace core
