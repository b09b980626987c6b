#pragma once
// Converting a picture to another pixel format on the calling thread alone.
//
// QImage::convertToFormat hands a large picture to a pool of threads in
// pieces and waits for every piece; when a thread of the pool cannot start
// (the address space is spent) its piece never runs and the wait never ends.
// A band of rows small enough is converted where it is asked, so converting
// band by band cannot hang. The whole result is allocated first: a picture
// there is no room for is a null picture, never half of one.

#include <QImage>

namespace platform {

// `source` in `format`; null when `source` is null or there is no room for
// the result.
QImage ConvertedHere(const QImage& source, QImage::Format format);

// `source` drawn over black, 32 bits a pixel with no alpha (what a BMP is
// written from); null when `source` is null or there is no room.
QImage OnBlackHere(const QImage& source);

}  // namespace platform
