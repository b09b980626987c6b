#pragma once
// DocumentArchive: the little-endian byte stream through which every section
// of a table document is written or read. One archive has one direction for
// its whole life. A storing archive collects the bytes in memory (the caller
// puts them into a file as a whole, so a failed save never leaves half a
// document); a loading archive reads from bytes in memory, so tests and the
// fuzzer feed documents without files.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabledoc {

// Raised when a document ends inside a fixed-width value, or when a length
// or count read from it cannot be held by the bytes that remain. Caught only
// by the open and the save, which turn it into their result code.
class ArchiveFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DocumentArchive {
  public:
    static DocumentArchive ForStoring();
    static DocumentArchive ForLoading(std::string_view bytes);
    // The archive does not own what it reads: no temporaries.
    static DocumentArchive ForLoading(std::string&&) = delete;

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    // Storing.
    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteU64(uint64_t v);
    void WriteDouble(double v);
    void WriteBytes(std::string_view bytes);
    const std::string& Written() const { return out_; }

    // Loading: fixed-width values fail at the end of the document.
    uint8_t ReadU8();
    uint16_t ReadU16();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    uint64_t ReadU64();
    double ReadDouble();
    // Exactly n bytes; fails (before allocating anything) when fewer remain.
    std::string ReadBytes(uint64_t n);
    void Skip(uint64_t n);
    // A raw block: copies what remains of n bytes into dst, leaves the rest
    // of dst as it was, never fails. Returns the number of bytes copied.
    size_t ReadRawBlock(char* dst, size_t n);

    size_t Remaining() const { return in_.size() - pos_; }
    bool AtEnd() const { return pos_ >= in_.size(); }
    size_t Position() const { return storing_ ? out_.size() : pos_; }

  private:
    explicit DocumentArchive(bool storing) : storing_(storing) {}
    const char* Take(size_t n);

    bool storing_;
    std::string out_;
    std::string_view in_;
    size_t pos_ = 0;
};

// Fixed blocks of a record, copied as they are.
template <size_t N>
void WriteBlock(DocumentArchive& ar, const std::array<char, N>& block) {
    ar.WriteBytes(std::string_view(block.data(), N));
}
template <size_t N>
void ReadBlock(DocumentArchive& ar, std::array<char, N>& block) {
    const std::string bytes = ar.ReadBytes(N);
    std::copy(bytes.begin(), bytes.end(), block.begin());
}
// A raw block: what the document still holds of it, the rest left as it was.
template <size_t N>
void ReadRawBlock(DocumentArchive& ar, std::array<char, N>& block) {
    ar.ReadRawBlock(block.data(), N);
}

// A text after its 32-bit length, without a NUL.
void WriteCountedText(DocumentArchive& ar, std::string_view text);
// Such a text as a field holds it: up to its first NUL, at most `limit` bytes
// (the rest of a longer text is passed over, so the next field is in place).
std::string HeldText(std::string bytes, size_t limit);
std::string ReadCountedText(DocumentArchive& ar, size_t limit = std::string::npos);

}  // namespace tabledoc
