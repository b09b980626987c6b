#include "core/jpeg_markers.h"

#include "core/document_limits.h"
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

    JpegSegments Count(int64_t keptStopAt) {
        qsizetype at = 2;
        bool inScan = false;
        while (found_.kept < keptStopAt) {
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
            Note(marker, length);
            at += length;
            inScan = marker == kStartOfScan;
        }
        return found_;
    }

  private:
    uint8_t Byte(qsizetype at) const { return static_cast<uint8_t>(bytes_[at]); }

    void Note(uint8_t marker, int length) {
        if (marker == kStartOfScan) ++found_.scans;
        if (!IsKept(marker)) return;
        ++found_.kept;
        found_.keptBytes += length - 2;
    }

    qsizetype NextMarkerStart(qsizetype at) const {
        while (at < bytes_.size()) {
            if (Byte(at) == kMarkerStart && at + 1 < bytes_.size() && Byte(at + 1) != 0x00)
                return at;
            ++at;
        }
        return at;
    }

    QByteArrayView bytes_;
    JpegSegments found_;
};

Failure Refused(const std::string& path, const std::string& reason) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path, reason)};
}

}  // namespace

bool LooksLikeJpeg(QByteArrayView bytes) {
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
           static_cast<uint8_t>(bytes[1]) == 0xD8;
}

JpegSegments CountJpegSegments(QByteArrayView bytes, int64_t keptStopAt) {
    if (!LooksLikeJpeg(bytes)) return {};
    return SegmentWalk(bytes).Count(keptStopAt);
}

int64_t CountKeptJpegSegments(QByteArrayView bytes, int64_t stopAt) {
    return CountJpegSegments(bytes, stopAt).kept;
}

Result<void> CheckJpegSegments(QByteArrayView bytes, const std::string& path) {
    const JpegSegments found = CountJpegSegments(bytes, kMaxKeptJpegSegments + 1);
    if (found.kept > kMaxKeptJpegSegments)
        return Refused(path, "JPEG 图片的注释和附加数据段超过 " +
                                 std::to_string(kMaxKeptJpegSegments) + " 段");
    if (found.keptBytes > kMaxKeptJpegBytes)
        return Refused(path, "JPEG 图片的注释和附加数据有 " + std::to_string(found.keptBytes) +
                                 " 字节，超过 " + std::to_string(kMaxKeptJpegBytes) + " 字节");
    if (found.scans > kMaxJpegScans)
        return Refused(path, "JPEG 图片有 " + std::to_string(found.scans) + " 遍扫描，超过 " +
                                 std::to_string(kMaxJpegScans) + " 遍");
    return Done();
}

}  // namespace core
