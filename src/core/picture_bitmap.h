#pragma once
// A picture as the renderers draw it: a 24-bit bitmap, made from the decoded
// picture in one place, so that a lack of room for it is said naming the
// file, as a lack of room to decode it is, on every path that draws one.

#include <QImage>
#include <string>

#include "core/result.h"
#include "platform/bitmap.h"

namespace core {

// `picture`, read from `path`, as a 24-bit bitmap; PictureOutOfMemoryError
// when there is no room for it. A null picture gives an empty bitmap.
Result<platform::Bitmap> PictureBitmap(const QImage& picture, const std::string& path);

// ReadValidPicture, then PictureBitmap.
Result<platform::Bitmap> ReadPictureBitmap(const std::string& path, const char* format = nullptr);

}  // namespace core
