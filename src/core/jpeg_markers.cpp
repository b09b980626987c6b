#include "core/jpeg_markers.h"

#include "platform/files/file_messages.h"

namespace core {

namespace {

constexpr uint8_t kMarkerStart = 0xFF;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kComment = 0xFE;
constexpr uint8_t kExif = 0xE1;  // APP1
constexpr uint8_t kIcc = 0xE2;   // APP2

bool StandsAlone(uint8_t marker) {
    // Start of image, the restart markers and TEM carry no length.
    return marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

bool IsKept(uint8_t marker) {
    return marker == kComment || marker == kExif || marker == kIcc;
}

class SegmentWalk {
  public:
    explicit SegmentWalk(QByteArrayView bytes) : bytes_(bytes) {}

    int64_t Count(int64_t stopAt) {
        qsizetype at = 2;
        bool inScan = false;
        while (kept_ < stopAt) {
            // Inside entropy-coded data everything but a marker is skipped;
            // outside it, a byte that starts no marker ends the walk.
            if (inScan) at = NextMarkerStart(at);
            if (at >= bytes_.size() || Byte(at) != kMarkerStart) break;
            while (at < bytes_.size() && Byte(at) == kMarkerStart) ++at;  // fill bytes
            if (at >= bytes_.size()) break;
            const uint8_t marker = Byte(at++);
            if (inScan && (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7))) continue;
            if (marker == kEndOfImage) break;
            if (StandsAlone(marker)) continue;
            if (at + 2 > bytes_.size()) break;
            const int length = Byte(at) << 8 | Byte(at + 1);
            if (length < 2) break;
            if (IsKept(marker)) ++kept_;
            at += length;
            inScan = marker == kStartOfScan;
        }
        return kept_;
    }

  private:
    uint8_t Byte(qsizetype at) const { return static_cast<uint8_t>(bytes_[at]); }

    qsizetype NextMarkerStart(qsizetype at) const {
        while (at < bytes_.size()) {
            if (Byte(at) == kMarkerStart && at + 1 < bytes_.size() && Byte(at + 1) != 0x00)
                return at;
            ++at;
        }
        return at;
    }

    QByteArrayView bytes_;
    int64_t kept_ = 0;
};

}  // namespace

bool LooksLikeJpeg(QByteArrayView bytes) {
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
           static_cast<uint8_t>(bytes[1]) == 0xD8;
}

int64_t CountKeptJpegSegments(QByteArrayView bytes, int64_t stopAt) {
    if (!LooksLikeJpeg(bytes)) return 0;
    return SegmentWalk(bytes).Count(stopAt);
}

Result<void> CheckJpegSegments(QByteArrayView bytes, const std::string& path) {
    const int64_t found = CountKeptJpegSegments(bytes, kMaxKeptJpegSegments + 1);
    if (found <= kMaxKeptJpegSegments) return Done();
    return Failure{platform::FileErrorMessage(
        platform::FileAction::Open, path,
        "JPEG 图片的注释和附加数据段超过 " + std::to_string(kMaxKeptJpegSegments) + " 段")};
}

}  // namespace core
