#include "core/jpeg_markers.h"

#include <algorithm>

#include "core/document_limits.h"
#include "platform/files/file_messages.h"

namespace core {

namespace {

constexpr uint8_t kMarkerStart = 0xFF;
constexpr uint8_t kStuffedZero = 0x00;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kComment = 0xFE;
constexpr uint8_t kExif = 0xE1;  // APP1
constexpr uint8_t kIcc = 0xE2;   // APP2
constexpr uint8_t kFirstFrameMarker = 0xC0;

bool StandsAlone(uint8_t marker) {
    // The restart markers and TEM carry no length; nor do the reserved codes
    // below the frame markers, which the decoder passes over as stray bytes
    // where it meets them between restart intervals (and refuses elsewhere).
    return (marker >= 0xD0 && marker <= 0xD7) || marker < kFirstFrameMarker;
}

bool IsKept(uint8_t marker) {
    return marker == kComment || marker == kExif || marker == kIcc;
}

// Walks the markers as the decoder finds them: after the start of image it
// looks for the next FF, passes over fill bytes (FF FF ...) and stuffed
// zeros (FF 00), and takes what follows as a marker. A byte that starts no
// marker, before or after a segment or in a scan's coded data, is passed
// over as the decoder passes over it ("extraneous bytes before marker"), so
// no stray byte hides the segments behind it.
class SegmentWalk {
  public:
    explicit SegmentWalk(QByteArrayView bytes) : bytes_(bytes) {}

    JpegSegments Count(int64_t keptStopAt) {
        qsizetype at = 2;
        while (found_.kept < keptStopAt) {
            at = bytes_.indexOf(static_cast<char>(kMarkerStart), at);
            if (at < 0) break;
            while (at < bytes_.size() && Byte(at) == kMarkerStart) ++at;  // fill bytes
            if (at >= bytes_.size()) break;
            const uint8_t marker = Byte(at++);
            if (marker == kStuffedZero || StandsAlone(marker)) continue;
            // The decoder ends at the end of image and refuses a second start.
            if (marker == kEndOfImage || marker == kStartOfImage) break;
            if (at + 2 > bytes_.size()) break;
            const int length = Byte(at) << 8 | Byte(at + 1);
            // A length below its own two bytes holds nothing; the decoder
            // goes on after it.
            if (length >= 2) Note(marker, length);
            at += std::max(length, 2);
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
