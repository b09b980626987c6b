/*
 * Writes and reads the length-prefixed values of the binary project file. ValueWriter sends every
 * byte through Put, but only after Fits has accepted the whole value. Fits keeps refusing from the
 * first value that would pass the limit. ValueReader reads from a memory view or from a device.
 * Take, Skip and Length are the only steps that consume bytes, and any failure clears ok_ for
 * good. Embedded checks a whole block, filler included, before it takes any of it.
 */
#include "core/project_binary_values.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "platform/gbk.h"
#include "platform/regular_file.h"

namespace core::binary {

const std::string_view kScreenMarker = "\xCF\xD4\xCA\xBE\xC6\xC1";
const std::string_view kProgramMarker = "\xBD\xDA\xC4\xBF";
const std::string_view kWindowMarker = "\xC4\xDA\xC8\xDD";
const std::string_view kEndMarker = "zmw";

std::string MarkerOf(std::string_view kindUtf8) {
    return platform::ToGbk(kindUtf8);
}

namespace {

// Least significant byte first: 258 gives the bytes 02 01 00 00, which ValueReader::Length
// reassembles.
std::array<char, 4> LittleEndian32(uint32_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
            static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
}

// Embedded files are copied from disk in chunks of this size, so memory does not grow with the
// file.
constexpr qint64 kCopyChunk = 64 * 1024;

}  // namespace

bool ValueWriter::Fits(uint64_t count) {
    // Subtracting from limit_ rather than adding to written_ cannot overflow, because written_
    // only grows after a successful Fits. With limit 100 and 90 written, 10 bytes fit, while 11
    // set overflowed_.
    if (!overflowed_ && count <= limit_ - written_) return true;
    overflowed_ = true;
    return false;
}

// Every byte goes through here, once Fits took the whole value it belongs to.
void ValueWriter::Put(const char* bytes, uint64_t count) {
    out_.write(bytes, static_cast<qint64>(count));
    written_ += count;
}

// Size checks nothing itself; each caller counts these 4 bytes in what it passes to Fits.
void ValueWriter::Size(uint32_t n) {
    const auto bytes = LittleEndian32(n);
    Put(bytes.data(), bytes.size());
}

void ValueWriter::Raw(std::string_view bytes) {
    // The length and the bytes are checked as one, so a value is written whole or not at all.
    if (!Fits(4 + uint64_t{bytes.size()})) return;
    Size(static_cast<uint32_t>(bytes.size()));
    Put(bytes.data(), bytes.size());
}

void ValueWriter::Text(const std::string& utf8) {
    Raw(platform::ToGbk(utf8));
}

void ValueWriter::Short(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    // Only the low 16 bits are stored: -1 becomes FF FF, which Short reads back as 65535 and
    // SignedShort as -1.
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    Raw(std::string_view(bytes, 2));
}

void ValueWriter::Flag(uint8_t value) {
    const char byte = static_cast<char>(value);
    Raw(std::string_view(&byte, 1));
}

void ValueWriter::Block(const uint8_t* bytes, size_t count) {
    Raw(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

void ValueWriter::Filler(uint64_t n) {
    // A file of 511 bytes gets no filler, while one of 512 bytes takes 512 + 511 bytes, matching
    // EmbeddedBlockLength.
    if (n < kFillerThreshold) return;
    const std::array<char, kFillerLength> zeros{};
    Put(zeros.data(), zeros.size());
}

void ValueWriter::EmbeddedBytes(std::string_view content) {
    if (!Fits(4 + EmbeddedBlockLength(content.size()))) return;
    Size(static_cast<uint32_t>(content.size()));
    Put(content.data(), content.size());
    Filler(content.size());
}

bool ValueWriter::EmbeddedFile(const std::string& pathUtf8) {
    QFile in;
    // Only a regular file is embedded: a FIFO or device named there is left
    // out like a missing file. A size that does not fit the signed 32-bit
    // range the format was made for is left out rather than wrapped.
    if (!platform::OpenRegularFile(pathUtf8, in).empty() ||
        in.size() > std::numeric_limits<int32_t>::max()) {
        if (Fits(4)) Size(0);
        return false;
    }
    const qint64 n = in.size();
    // A file past the limit is not read at all.
    if (!Fits(4 + EmbeddedBlockLength(static_cast<uint64_t>(n)))) return true;
    Size(static_cast<uint32_t>(n));
    qint64 copied = 0;
    while (copied < n) {
        const QByteArray chunk = in.read(std::min(kCopyChunk, n - copied));
        if (chunk.isEmpty()) break;
        Put(chunk.constData(), static_cast<uint64_t>(chunk.size()));
        copied += chunk.size();
    }
    // A file that shrank while it was copied still fills the block it announced.
    const std::string padding(static_cast<size_t>(n - copied), '\0');
    Put(padding.data(), padding.size());
    Filler(static_cast<uint64_t>(n));
    // False when fewer bytes than announced were read, so the caller notes the file as unreadable.
    return copied == n;
}

// Clamped at zero, so a position past the device's end leaves no bytes to read.
ValueReader::ValueReader(QIODevice& device)
    : device_(&device), size_(static_cast<uint64_t>(std::max<qint64>(device.size() - device.pos(), 0))) {}

bool ValueReader::Take(size_t count, std::string_view& out) {
    out = {};
    if (!ok_ || count > Remaining()) {
        ok_ = false;
        return false;
    }
    if (device_ == nullptr) {
        out = bytes_.substr(static_cast<size_t>(pos_), count);
    } else {
        // Values are at most kMaxValue bytes: the buffer stays small.
        value_.resize(count);
        // value_ is reused, so the previous value's view is no longer valid once this call fills
        // the buffer again.
        if (device_->read(value_.data(), static_cast<qint64>(count)) !=
            static_cast<qint64>(count)) {
            ok_ = false;
            return false;
        }
        out = value_;
    }
    pos_ += count;
    return true;
}

bool ValueReader::Skip(uint64_t count) {
    if (!ok_ || count > Remaining()) {
        ok_ = false;
        return false;
    }
    // On a device, skipped bytes are passed over by seeking and never read into memory.
    if (device_ != nullptr && !device_->seek(device_->pos() + static_cast<qint64>(count))) {
        ok_ = false;
        return false;
    }
    pos_ += count;
    return true;
}

bool ValueReader::Length(uint32_t& length) {
    std::string_view bytes;
    if (!Take(4, bytes)) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    length = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

std::string_view ValueReader::Raw(uint32_t maxLength) {
    uint32_t length = 0;
    if (!Length(length)) return {};
    // The length is checked before any bytes are taken, so a corrupt length cannot ask for a huge
    // buffer.
    if (length > maxLength) {
        ok_ = false;
        return {};
    }
    std::string_view value;
    Take(length, value);
    return value;
}

void ValueReader::Text(std::string& utf8) {
    std::string_view value = Raw(kMaxText);
    // When there is no zero byte, find returns npos, and min then keeps the whole value.
    value = value.substr(0, std::min(value.size(), value.find('\0')));
    utf8 = platform::FromGbk(value);
}

void ValueReader::Short(int32_t& value) {
    const std::string_view raw = Raw();
    const auto* b = reinterpret_cast<const unsigned char*>(raw.data());
    // Bytes past the second are ignored; a single byte gives that byte, and an empty value gives
    // 0.
    const uint16_t low = raw.size() >= 2   ? static_cast<uint16_t>(b[0] | b[1] << 8)
                         : raw.size() == 1 ? b[0]
                                           : 0;
    value = low;
}

void ValueReader::SignedShort(int32_t& value) {
    int32_t unsignedValue = 0;
    Short(unsignedValue);
    value = static_cast<int16_t>(static_cast<uint16_t>(unsignedValue));
}

void ValueReader::Byte(uint8_t& value) {
    const std::string_view raw = Raw();
    value = raw.empty() ? 0 : static_cast<uint8_t>(raw[0]);
}

void ValueReader::Flag(uint8_t& value) {
    uint8_t byte = 0;
    Byte(byte);
    value = byte != 0 ? 1 : 0;
}

void ValueReader::Block(uint8_t* bytes, size_t count) {
    const std::string_view raw = Raw();
    const size_t taken = std::min(count, raw.size());
    // An empty or unreadable value is a view without bytes (its data may be
    // null, which memcpy may not be given even for zero bytes).
    if (taken > 0) std::memcpy(bytes, raw.data(), taken);
    // A shorter value leaves the rest of the block zeroed, and a longer one is cut at count.
    std::memset(bytes + taken, 0, count - taken);
}

std::string_view ValueReader::Embedded() {
    uint32_t n = 0;
    if (!Length(n)) return {};
    // Check the whole block, filler included, before taking any of it.
    if (EmbeddedBlockLength(n) > Remaining()) {
        ok_ = false;
        return {};
    }
    // From a device, the content and its filler are skipped, so the view returned is empty.
    if (device_ != nullptr) {
        Skip(EmbeddedBlockLength(n));
        return {};
    }
    std::string_view content;
    Take(n, content);
    if (n >= kFillerThreshold) {
        std::string_view filler;
        Take(kFillerLength, filler);
    }
    return content;
}

}  // namespace core::binary
