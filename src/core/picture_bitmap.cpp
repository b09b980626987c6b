/*
 * Turns decoded pictures into bitmaps, with one out-of-memory check that names the file.
 */
#include "core/picture_bitmap.h"

#include "core/file_io.h"

namespace core {

Result<platform::Bitmap> PictureBitmap(const QImage& picture, const std::string& path) {
    platform::Bitmap bitmap(picture);
    // An empty bitmap from a non-null picture is taken as no room. A null picture passes through
    // as an empty bitmap.
    if (!picture.isNull() && bitmap.IsEmpty()) return PictureOutOfMemoryError(path);
    return bitmap;
}

Result<platform::Bitmap> ReadPictureBitmap(const std::string& path, const char* format) {
    auto picture = ReadValidPicture(path, format);
    if (!picture.ok()) return picture.failure();
    return PictureBitmap(std::move(picture).value(), path);
}

}  // namespace core
