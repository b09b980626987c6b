#include "core/picture_decoder.h"

#include "core/document_limits.h"

namespace core {

PictureDecoder::PictureDecoder(const QByteArray& bytes, const char* format) {
    buffer_.setData(bytes);
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    if (format != nullptr) reader_.setFormat(format);
    reader_.setAutoTransform(false);
    // Any picture within the budget decodes, whatever the decoder's default.
    reader_.setAllocationLimit(kPictureDecodeMiB);
}

QSize PictureDecoder::Size() {
    return reader_.size();
}

QImage PictureDecoder::Read() {
    return reader_.read();
}

bool PictureDecoder::ReadFrame(QImage& frame) {
    return reader_.read(&frame);
}

}  // namespace core
