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
#include <cstring>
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

// Raised when a document asks for more than the grid holds (a row or column
// count above its limits), before anything of that size is allocated.
class DocumentTooLarge : public ArchiveFailure {
  public:
    using ArchiveFailure::ArchiveFailure;
};

class DocumentArchive {
  public:
    static DocumentArchive ForStoring();
    static DocumentArchive ForLoading(std::string_view bytes);
    // The archive does not own what it reads: no temporaries.
    static DocumentArchive ForLoading(std::string&&) = delete;

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    // Storing. A document is written a few bytes at a time, so each value
    // goes in whole, in place, without a call.
    void WriteU8(uint8_t v) { *Extend(1) = static_cast<char>(v); }
    void WriteU16(uint16_t v) { WriteLittleEndian(v); }
    void WriteU32(uint32_t v) { WriteLittleEndian(v); }
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteU64(uint64_t v) { WriteLittleEndian(v); }
    void WriteDouble(double v);
    void WriteBytes(std::string_view bytes);
    std::string Written() const { return out_.substr(0, written_); }
    // The written bytes, taken out of the archive (which is empty after it).
    std::string TakeWritten();
    // Room for at least n more bytes, so a large document grows its buffer once.
    void ReserveMore(size_t n);

    // A size field whose value is known only once what follows it is
    // written: WriteU32Later keeps its place, FillU32 puts the value there.
    size_t WriteU32Later();
    void FillU32(size_t position, uint32_t v);
    // Takes back everything written from `position` (a Position()) on.
    void DropFrom(size_t position);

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
    size_t Position() const { return storing_ ? written_ : pos_; }

  private:
    explicit DocumentArchive(bool storing) : storing_(storing) {}
    const char* Take(size_t n);

    template <typename T>
    static void PutLittleEndian(char* at, T v) {
        char bytes[sizeof v];
        for (size_t i = 0; i < sizeof v; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
        std::memcpy(at, bytes, sizeof v);
    }
    template <typename T>
    void WriteLittleEndian(T v) {
        PutLittleEndian(Extend(sizeof v), v);
    }
    // The next n bytes of the document, to be written by the caller.
    char* Extend(size_t n) {
        if (out_.size() - written_ < n) Grow(n);
        char* at = out_.data() + written_;
        written_ += n;
        return at;
    }
    void Grow(size_t n);

    bool storing_;
    // A storing archive's buffer: its first written_ bytes are the document.
    std::string out_;
    size_t written_ = 0;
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
