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
// under its limit, tried again in the smallest form it counts (32 bits a
// pixel). What even that cannot have is a lack of memory, whatever else made
// the read fail. The decoder's word on the picture's form is not asked: for
// some damaged headers it gives no form at all.
bool NoRoomFor(QSize size) {
    if (!size.isValid() || size.isEmpty()) return false;
    QImage room;
    return !QImageIOHandler::allocateImage(size, QImage::Format_ARGB32, &room);
}

}  // namespace

QImage PictureDecoder::Read() {
    // Taken before the read, which leaves the header behind.
    const QSize size = reader_.size();
    QImage picture = reader_.read();
    outOfMemory_ = picture.isNull() && NoRoomFor(size);
    return picture;
}

bool PictureDecoder::ReadFrame(QImage& frame) {
    if (reader_.read(&frame)) return true;
    // An animation's frames are as large as its screen.
    outOfMemory_ = NoRoomFor(reader_.size());
    return false;
}

int& PictureDecodeLimitMiB() {
    static int limit = kPictureDecodeMiB;
    return limit;
}

}  // namespace core
