#include "tabledoc/archive.h"

#include <algorithm>
#include <cstring>

namespace tabledoc {

DocumentArchive DocumentArchive::ForStoring() {
    DocumentArchive ar(true);
    ar.out_.reserve(4096);
    return ar;
}

DocumentArchive DocumentArchive::ForLoading(std::string_view bytes) {
    DocumentArchive ar(false);
    ar.in_ = bytes;
    return ar;
}

void DocumentArchive::WriteU8(uint8_t v) {
    out_.push_back(static_cast<char>(v));
}

void DocumentArchive::WriteU16(uint16_t v) {
    WriteU8(static_cast<uint8_t>(v));
    WriteU8(static_cast<uint8_t>(v >> 8));
}

void DocumentArchive::WriteU32(uint32_t v) {
    WriteU16(static_cast<uint16_t>(v));
    WriteU16(static_cast<uint16_t>(v >> 16));
}

void DocumentArchive::WriteU64(uint64_t v) {
    WriteU32(static_cast<uint32_t>(v));
    WriteU32(static_cast<uint32_t>(v >> 32));
}

void DocumentArchive::WriteDouble(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU64(bits);
}

void DocumentArchive::WriteBytes(std::string_view bytes) {
    out_.append(bytes);
}

const char* DocumentArchive::Take(size_t n) {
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
    if (n > Remaining()) throw ArchiveFailure("length beyond the document");
    return std::string(Take(static_cast<size_t>(n)), static_cast<size_t>(n));
}

void DocumentArchive::Skip(uint64_t n) {
    if (n > Remaining()) throw ArchiveFailure("length beyond the document");
    pos_ += static_cast<size_t>(n);
}

size_t DocumentArchive::ReadRawBlock(char* dst, size_t n) {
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
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

std::string ReadCountedText(DocumentArchive& ar, size_t limit) {
    const uint32_t n = ar.ReadU32();
    return HeldText(ar.ReadBytes(n), limit);
}

}  // namespace tabledoc
