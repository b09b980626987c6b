/*
 * Implements DocumentArchive's byte work. A storing archive appends little-endian values to a
 * growable buffer, and only its first written_ bytes count as the document. A loading archive
 * walks a borrowed view with a cursor that each read advances; fixed-width reads go through Take,
 * which throws ArchiveFailure when too few bytes remain. Size fields can be reserved and filled in
 * later, and written bytes can be dropped back to a position. Free helpers write and read texts
 * that follow a 32-bit length.
 */
#include "tabledoc/archive.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tabledoc {

DocumentArchive DocumentArchive::ForStoring() {
    DocumentArchive ar(true);
    // 256 bytes of room up front, so small documents never grow; written_ stays 0, so none of this
    // room is document yet.
    ar.out_.resize(256);
    return ar;
}

DocumentArchive DocumentArchive::ForLoading(std::string_view bytes) {
    DocumentArchive ar(false);
    ar.in_ = bytes;
    return ar;
}

void DocumentArchive::WriteDouble(double v) {
    uint64_t bits = 0;
    // The double goes out as its 64-bit pattern, the same bits ReadDouble copies back.
    std::memcpy(&bits, &v, sizeof bits);
    WriteU64(bits);
}

void DocumentArchive::WriteBytes(std::string_view bytes) {
    // An empty view makes no call, so Extend and memcpy are never reached with a zero size.
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

void DocumentArchive::Grow(size_t n) {
    // Doubling keeps many small writes cheap, and a larger request grows just to fit: size 256,
    // written_ 250, n 10 gives 512; size 256, written_ 250, n 600 gives 850.
    out_.resize(std::max(2 * out_.size(), written_ + n));
}

void DocumentArchive::ReserveMore(size_t n) {
    // Grows to exactly the room asked for, so Extend calls totalling up to n bytes then never
    // resize.
    if (out_.size() - written_ < n) out_.resize(written_ + n);
}

std::string DocumentArchive::TakeWritten() {
    // Cuts the spare room so the returned string is exactly the document; written_ is reset to
    // match.
    out_.resize(written_);
    written_ = 0;
    return std::move(out_);
}

size_t DocumentArchive::WriteU32Later() {
    // The place where the zero placeholder starts; FillU32 overwrites it there.
    const size_t at = written_;
    WriteU32(0);
    return at;
}

void DocumentArchive::FillU32(size_t position, uint32_t v) {
    // Only bytes already written can be patched; four bytes running past written_ is a programming
    // error, not a bad document.
    if (position + sizeof v > written_) throw std::logic_error("no size field there");
    PutLittleEndian(out_.data() + position, v);
}

void DocumentArchive::DropFrom(size_t position) {
    // The min makes a position at or past the end drop nothing.
    written_ = std::min(written_, position);
}

const char* DocumentArchive::Take(size_t n) {
    // Checked before the pointer is formed, so no read goes past the end of in_.
    if (Remaining() < n) throw ArchiveFailure("document ends early");
    const char* p = in_.data() + pos_;
    pos_ += n;
    return p;
}

uint8_t DocumentArchive::ReadU8() {
    return static_cast<uint8_t>(*Take(1));
}

uint16_t DocumentArchive::ReadU16() {
    const auto* p = reinterpret_cast<const unsigned char*>(Take(2));
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t DocumentArchive::ReadU32() {
    const auto* p = reinterpret_cast<const unsigned char*>(Take(4));
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t DocumentArchive::ReadU64() {
    // The low word is read in its own statement because the two operands of | are unsequenced;
    // this fixes that the first four bytes are the low half.
    const uint64_t low = ReadU32();
    return low | (static_cast<uint64_t>(ReadU32()) << 32);
}

double DocumentArchive::ReadDouble() {
    const uint64_t bits = ReadU64();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string DocumentArchive::ReadBytes(uint64_t n) {
    // Checked before Take and before the string is built, so a bogus length allocates nothing.
    if (n > Remaining()) throw ArchiveFailure("length beyond the document");
    return std::string(Take(static_cast<size_t>(n)), static_cast<size_t>(n));
}

void DocumentArchive::Skip(uint64_t n) {
    if (n > Remaining()) throw ArchiveFailure("length beyond the document");
    pos_ += static_cast<size_t>(n);
}

size_t DocumentArchive::ReadRawBlock(char* dst, size_t n) {
    // Clamps to what remains: with 3 bytes left and n 8, 3 are copied and the cursor reaches the
    // end.
    const size_t count = std::min(n, Remaining());
    if (count > 0) std::memcpy(dst, in_.data() + pos_, count);
    pos_ += count;
    return count;
}

void WriteCountedText(DocumentArchive& ar, std::string_view text) {
    ar.WriteU32(static_cast<uint32_t>(text.size()));
    ar.WriteBytes(text);
}

std::string HeldText(std::string bytes, size_t limit) {
    // The NUL cut comes before the limit: "ab\0cd" with limit 1 gives "a".
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

std::string ReadCountedText(DocumentArchive& ar, size_t limit) {
    const uint32_t n = ar.ReadU32();
    // All n bytes are consumed even when HeldText keeps fewer, so the next field starts in place.
    return HeldText(ar.ReadBytes(n), limit);
}

}  // namespace tabledoc
