#pragma once
// The one decoder of picture bytes, for a picture file and for the frames of
// an animation alike: the bytes held in memory, decoded as they are (no
// rotation from their metadata) and under the picture budget, so any picture
// a project may hold decodes, whatever the decoder's own default allows.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

namespace core {

class PictureDecoder {
  public:
    // Decodes `bytes` by their content, or as `format` when given.
    explicit PictureDecoder(const QByteArray& bytes, const char* format = nullptr);
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The size the header gives, before anything of the picture is decoded;
    // invalid when the header gives none.
    QSize Size();

    // The picture; null when it does not decode.
    QImage Read();
    // After a Read that gave no picture, or a ReadFrame that gave no frame:
    // whether that was for lack of memory,
    // the picture its header gives needing more than the decoder may take
    // (PictureDecodeLimitMiB) or than there is.
    bool OutOfMemory() const { return outOfMemory_; }

    // The next frame of an animation into `frame`; false when there is none
    // or it does not decode.
    bool ReadFrame(QImage& frame);

  private:
    QBuffer buffer_;
    QImageReader reader_;
    bool outOfMemory_ = false;
};

// The memory the decoder may take for one picture, in MiB: kPictureDecodeMiB,
// unless a test lowers it to run a decode out of memory. Qt holds the limit
// for the whole process; each decoder sets it.
int& PictureDecodeLimitMiB();

}  // namespace core
