#pragma once
// The values of the binary project file. The file is a plain sequence of
// values, each a 32-bit little-endian length L followed by L bytes: texts (GBK,
// no terminator), shorts (L = 2), flags (L = 1), blocks (16 or 192 bytes) and
// section markers (texts). Embedded item files are the one exception: a 32-bit
// size n, the n bytes, and 511 filler bytes when n is 512 or more.

#include <QIODevice>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core::binary {

// Section markers, in GBK as the file holds them.
extern const std::string_view kScreenMarker;   // "显示屏"
extern const std::string_view kProgramMarker;  // "节目"
extern const std::string_view kWindowMarker;   // "内容"
extern const std::string_view kEndMarker;      // "zmw"

// The marker of an item section is the window kind itself, in GBK.
std::string MarkerOf(std::string_view kindUtf8);

// The reader takes every value into one 512-byte buffer: a text keeps room for
// a terminating zero, so it holds at most 511 bytes.
inline constexpr uint32_t kMaxValue = 512;
inline constexpr uint32_t kMaxText = 511;
// An embedded file of this size or more is followed by this many filler bytes.
inline constexpr uint32_t kFillerThreshold = 512;
inline constexpr uint32_t kFillerLength = 511;

// Bytes an embedded file of n bytes takes after its size field.
inline constexpr uint64_t EmbeddedBlockLength(uint64_t n) {
    return n >= kFillerThreshold ? n + kFillerLength : n;
}

// Appends values to a device. Write errors are left to the device's owner
// (WriteFileAtomically checks the device's error, its flush and its sync
// before the file takes its name). Given a limit, it writes nothing that
// would take the file past it: the first value that does not fit, and every
// value after it, is left out, and Overflowed() says so.
class ValueWriter {
  public:
    explicit ValueWriter(QIODevice& out, uint64_t limit = UINT64_MAX) : out_(out), limit_(limit) {}

    bool Overflowed() const { return overflowed_; }

    void Raw(std::string_view bytes);  // length, then the bytes
    void Marker(std::string_view gbk) { Raw(gbk); }
    void Text(const std::string& utf8);
    // The low 16 bits of the field; the reader takes them back zero- or
    // sign-extended as the field's table says.
    void Short(int32_t value);
    void Flag(uint8_t value);
    void Byte(uint8_t value) { Flag(value); }
    void Block(const uint8_t* bytes, size_t count);
    // The field lists serve both directions; a signed short is written alike.
    void SignedShort(int32_t value) { Short(value); }
    template <size_t N>
    void Block(const std::array<uint8_t, N>& bytes) {
        Block(bytes.data(), N);
    }

    // Embedded file from memory.
    void EmbeddedBytes(std::string_view content);
    // Embedded file copied from disk; returns false (and writes an empty block)
    // when the file cannot be read or is too large for the 32-bit size.
    bool EmbeddedFile(const std::string& pathUtf8);

  private:
    // Whether `count` more bytes fit the limit; false from the first that do not.
    bool Fits(uint64_t count);
    void Put(const char* bytes, uint64_t count);
    void Size(uint32_t n);
    void Filler(uint64_t n);

    QIODevice& out_;
    uint64_t limit_;
    uint64_t written_ = 0;
    bool overflowed_ = false;
};

// Reads values from bytes in memory, or from a file as they are needed. Every
// length is checked against the bytes that remain before anything is taken.
// The first failure sticks: later reads return empty values, and the caller
// checks ok() at the end of each section.
class ValueReader {
  public:
    // The bytes must outlive the reader: values and embedded files are views.
    explicit ValueReader(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}
    // Reads the device from its position up to the size it has now, holding
    // one value at a time: a value's view lasts until the next read, and an
    // embedded file is checked against what remains and skipped, its view
    // empty. Memory does not follow the device's size.
    explicit ValueReader(QIODevice& device);

    bool ok() const { return ok_; }
    void Fail() { ok_ = false; }
    uint64_t position() const { return pos_; }
    bool AtEnd() const { return pos_ >= size_; }
    uint64_t Remaining() const { return size_ - pos_; }

    // The raw bytes of the next value, at most maxLength long.
    std::string_view Raw(uint32_t maxLength = kMaxValue);
    // A text: up to its first zero byte, converted from GBK.
    void Text(std::string& utf8);
    void Short(int32_t& value);        // zero-extended
    void SignedShort(int32_t& value);  // sign-extended
    void Flag(uint8_t& value);         // non-zero byte -> 1
    void Byte(uint8_t& value);         // the byte as it stands
    void Block(uint8_t* bytes, size_t count);
    template <size_t N>
    void Block(std::array<uint8_t, N>& bytes) {
        Block(bytes.data(), N);
    }
    // An embedded file: its bytes (a view into the input) with the filler
    // skipped.
    std::string_view Embedded();

  private:
    bool Take(size_t count, std::string_view& out);
    bool Length(uint32_t& length);
    bool Skip(uint64_t count);

    std::string_view bytes_;
    QIODevice* device_ = nullptr;
    std::string value_;  // the value read last from the device
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace core::binary
