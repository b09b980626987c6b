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

QImage PictureDecoder::Read() {
    // Taken before the read, which leaves the header behind.
    const QSize size = reader_.size();
    const QImage::Format format = reader_.imageFormat();
    QImage picture = reader_.read();
    if (picture.isNull() && size.isValid() && !size.isEmpty()) {
        // The decoder's own allocation, under its limit, tried again: what
        // it refuses is a lack of memory, whatever else made the read fail.
        QImage room;
        outOfMemory_ = !QImageIOHandler::allocateImage(
            size, format == QImage::Format_Invalid ? QImage::Format_ARGB32 : format, &room);
    }
    return picture;
}

bool PictureDecoder::ReadFrame(QImage& frame) {
    return reader_.read(&frame);
}

int& PictureDecodeLimitMiB() {
    static int limit = kPictureDecodeMiB;
    return limit;
}

}  // namespace core
