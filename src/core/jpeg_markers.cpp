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

// The start-of-frame markers, which give the picture's size: C0 to CF but
// the Huffman tables (C4), the reserved JPG (C8) and the arithmetic
// conditioning (CC).
bool StartsFrame(uint8_t marker) {
    return marker >= kFirstFrameMarker && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
           marker != 0xCC;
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
            if (length >= 2) Note(marker, length, at + 2);
            at += std::max(length, 2);
        }
        return found_;
    }

  private:
    uint8_t Byte(qsizetype at) const { return static_cast<uint8_t>(bytes_[at]); }

    // A segment `length` long whose data starts at `data`.
    void Note(uint8_t marker, int length, qsizetype data) {
        if (marker == kStartOfScan) ++found_.scans;
        // Precision, then height and width, two bytes each.
        if (StartsFrame(marker) && !sized_ && length >= 7 && data + 5 <= bytes_.size()) {
            found_.height = Byte(data + 1) << 8 | Byte(data + 2);
            found_.width = Byte(data + 3) << 8 | Byte(data + 4);
            sized_ = true;
        }
        if (!IsKept(marker)) return;
        ++found_.kept;
        found_.keptBytes += length - 2;
    }

    QByteArrayView bytes_;
    JpegSegments found_;
    bool sized_ = false;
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
    return CheckJpegSegments(CountJpegSegments(bytes, kMaxKeptJpegSegments + 1), path);
}

Result<void> CheckJpegSegments(const JpegSegments& found, const std::string& path) {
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
