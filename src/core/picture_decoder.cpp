#include "core/picture_decoder.h"

#include <QImageIOHandler>

#include "core/document_limits.h"

namespace core {

PictureDecoder::PictureDecoder(const QByteArray& bytes, const char* format) {
    buffer_.setData(bytes);
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    if (format != nullptr) reader_.setFormat(format);
    reader_.setAutoTransform(false);
    // Any picture within the budget decodes, whatever the decoder's default.
    QImageReader::setAllocationLimit(PictureDecodeLimitMiB());
}

QSize PictureDecoder::Size() {
    return reader_.size();
}

namespace {

// Whether a picture of `size` has no room: the decoder's own allocation,
// under its limit, tried again in the form the decoder makes (`format`, taken
// from the header), and in no fewer than 32 bits a pixel. What even that
// cannot have is a lack of memory, whatever else made the read fail. For some
// damaged headers the decoder gives no form at all: 32 bits are tried then.
bool NoRoomFor(QSize size, QImage::Format format) {
    if (!size.isValid() || size.isEmpty()) return false;
    const bool wider =
        format != QImage::Format_Invalid && QImage::toPixelFormat(format).bitsPerPixel() > 32;
    QImage room;
    return !QImageIOHandler::allocateImage(size, wider ? format : QImage::Format_ARGB32, &room);
}

}  // namespace

QImage PictureDecoder::Read() {
    // Taken before the read, which leaves the header behind.
    const QSize size = reader_.size();
    const QImage::Format format = reader_.imageFormat();
    QImage picture = reader_.read();
    outOfMemory_ = picture.isNull() && NoRoomFor(size, format);
    return picture;
}

bool PictureDecoder::ReadFrame(QImage& frame) {
    if (reader_.read(&frame)) return true;
    // An animation's frames are as large as its screen, 32 bits a pixel.
    outOfMemory_ = NoRoomFor(reader_.size(), QImage::Format_ARGB32);
    return false;
}

int& PictureDecodeLimitMiB() {
    static int limit = kPictureDecodeMiB;
    return limit;
}

}  // namespace core
