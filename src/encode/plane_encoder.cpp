// The fast plane encoder. For each scan row t of a band, the picture rows
// t, t + G, t + 2G, ... (one per band) land in the same plane bytes, each in
// its own bit. So the encoder walks t, gathers those rows, and builds each
// run of eight plane bytes in a 64-bit word: the pixel test of eight pixels
// (24 picture bytes, three words) is three masks, and the band bit is a shift.
// Every plane byte is then read and written once per scan row, whatever the
// number of bands.
#include "encode/plane_encoder.h"

#include <array>
#include <bit>
#include <cstring>

namespace encode {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the eight-pixel words assume little-endian byte order");

constexpr int kBlueByte = 0;
constexpr int kGreenByte = 1;
constexpr int kRedByte = 2;

// Eight BGR pixels are three 64-bit words. The top bits of one colour's eight
// bytes fall on eight distinct byte positions of those words, so masking the
// three words and OR-ing them gives one word with that colour's test bit in
// each byte, in a fixed shuffled order that Unshuffle puts right.
struct ChannelMasks {
    std::array<uint64_t, 3> word{};
    std::array<int, 8> pixelAt{};  // byte position -> pixel
};

constexpr ChannelMasks MakeChannelMasks(int channel) {
    ChannelMasks m;
    for (int pixel = 0; pixel < 8; ++pixel) {
        const int offset = pixel * 3 + channel;
        const int pos = offset % 8;
        m.word[offset / 8] |= uint64_t{0x80} << (8 * pos);
        m.pixelAt[pos] = pixel;
    }
    return m;
}

constexpr ChannelMasks kRed = MakeChannelMasks(kRedByte);
constexpr ChannelMasks kGreen = MakeChannelMasks(kGreenByte);
constexpr ChannelMasks kBlue = MakeChannelMasks(kBlueByte);

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

// One test bit (0 or 1) per byte, in the channel's shuffled order.
inline uint64_t TestBits(const ChannelMasks& m, uint64_t a, uint64_t b, uint64_t c) {
    return ((a & m.word[0]) | (b & m.word[1]) | (c & m.word[2])) >> 7;
}

inline uint64_t Unshuffle(const ChannelMasks& m, uint64_t v) {
    uint64_t out = 0;
    for (int pos = 0; pos < 8; ++pos) out |= ((v >> (8 * pos)) & 0xFF) << (8 * m.pixelAt[pos]);
    return out;
}

inline uint64_t Merge(uint64_t old, uint64_t keep, uint64_t bits) {
    return (old & keep) | bits;
}

// A picture row that contributes to the scan row being built, and the bit it
// goes to (2b for paired bits).
struct SourceRow {
    const uint8_t* pixels;
    int bit;
};

struct ScanRowJob {
    std::array<SourceRow, 8> rows{};
    int rowCount = 0;
    uint8_t redWritten = 0;  // bits of each red byte this scan row writes
    uint8_t greenWritten = 0;
};

uint64_t Broadcast(uint8_t byte) {
    return uint64_t{byte} * 0x0101010101010101ull;
}

template <bool kGreenOn, bool kBlueOn>
struct Kernel {
    const ScanRowJob& job;
    uint64_t redKeep;
    uint64_t greenKeep;

    // Eight pixels from x into eight plane bytes at index d.
    void Block(int x, size_t d, uint8_t* red, uint8_t* green) const {
        uint64_t r = 0, g = 0, b = 0;
        for (int i = 0; i < job.rowCount; ++i) {
            const uint8_t* p = job.rows[i].pixels + static_cast<size_t>(x) * 3;
            const uint64_t w0 = Load64(p), w1 = Load64(p + 8), w2 = Load64(p + 16);
            const int bit = job.rows[i].bit;
            r |= TestBits(kRed, w0, w1, w2) << bit;
            if constexpr (kGreenOn) g |= TestBits(kGreen, w0, w1, w2) << bit;
            if constexpr (kBlueOn) b |= TestBits(kBlue, w0, w1, w2) << (bit + 1);
        }
        uint64_t redBits = Unshuffle(kRed, r);
        if constexpr (kBlueOn) redBits |= Unshuffle(kBlue, b);
        Store64(red + d, Merge(Load64(red + d), redKeep, redBits));
        if constexpr (kGreenOn)
            Store64(green + d, Merge(Load64(green + d), greenKeep, Unshuffle(kGreen, g)));
    }

    // One pixel, for the columns after the last whole block of eight.
    void Single(int x, size_t d, uint8_t* red, uint8_t* green) const {
        uint8_t r = 0, g = 0;
        for (int i = 0; i < job.rowCount; ++i) {
            const uint8_t* p = job.rows[i].pixels + static_cast<size_t>(x) * 3;
            const int bit = job.rows[i].bit;
            r |= static_cast<uint8_t>((p[kRedByte] >> 7) << bit);
            if constexpr (kBlueOn) r |= static_cast<uint8_t>((p[kBlueByte] >> 7) << (bit + 1));
            if constexpr (kGreenOn) g |= static_cast<uint8_t>((p[kGreenByte] >> 7) << bit);
        }
        red[d] = static_cast<uint8_t>((red[d] & redKeep) | r);
        if constexpr (kGreenOn) green[d] = static_cast<uint8_t>((green[d] & greenKeep) | g);
    }

    // A run of pixels that lands on consecutive plane bytes.
    void Run(int x, int count, size_t d, uint8_t* red, uint8_t* green) const {
        const int blocks = count / 8;
        for (int k = 0; k < blocks; ++k)
            Block(x + 8 * k, d + 8 * static_cast<size_t>(k), red, green);
        for (int k = blocks * 8; k < count; ++k)
            Single(x + k, d + static_cast<size_t>(k), red, green);
    }
};

// Which picture rows land on scan row t of every band, and which bits they
// write. A band is written when the top row of its fold group is in the
// picture; a fold row below the picture is written as unlit.
ScanRowJob PlanScanRow(const platform::Bitmap& picture, const PlaneLayout& l, int t) {
    ScanRowJob job;
    const int s = t % l.scanRows;
    for (int band = 0; band < l.Bands(); ++band) {
        if (band * l.bandHeight + s >= picture.Height()) break;
        const int bit = l.pairedBits ? 2 * band : band;
        job.redWritten |= static_cast<uint8_t>(1u << bit);
        if (l.writeBlue) job.redWritten |= static_cast<uint8_t>(1u << (bit + 1));
        if (l.writeGreen) job.greenWritten |= static_cast<uint8_t>(1u << bit);
        const int y = band * l.bandHeight + t;
        if (y < picture.Height()) job.rows[job.rowCount++] = {picture.Row(y).data(), bit};
    }
    return job;
}

template <bool kGreenOn, bool kBlueOn>
void EncodeWith(const platform::Bitmap& picture, const PlaneLayout& l, uint8_t* red,
                uint8_t* green) {
    const int width = picture.Width();
    for (int t = 0; t < l.bandHeight; ++t) {
        const ScanRowJob job = PlanScanRow(picture, l, t);
        if (job.redWritten == 0) continue;
        const Kernel<kGreenOn, kBlueOn> kernel{job, ~Broadcast(job.redWritten),
                                               ~Broadcast(job.greenWritten)};
        if (l.folds == 0) {
            kernel.Run(0, width, static_cast<size_t>(t) * width, red, green);
            continue;
        }
        const int c = l.columnGroup;
        const int s = t % l.scanRows;
        const int k = t / l.scanRows;
        const int j = l.lowerFirst ? l.folds - k : k;
        const size_t groupStride = static_cast<size_t>(l.folds + 1) * c;
        size_t d = static_cast<size_t>(s) * (l.folds + 1) * width + static_cast<size_t>(j) * c;
        for (int x = 0; x + c <= width; x += c, d += groupStride) kernel.Run(x, c, d, red, green);
    }
}

}  // namespace

bool EncodePlanes(const platform::Bitmap& picture, const PlaneLayout& layout,
                  std::span<uint8_t> red, std::span<uint8_t> green) {
    if (!PlanesFit(layout, picture.Width(), red, green)) return false;
    if (picture.IsEmpty()) return true;
    if (layout.folds > 0 && (layout.columnGroup % 8 != 0 || layout.columnGroup <= 0)) return false;
    uint8_t* r = red.data();
    uint8_t* g = layout.writeGreen ? green.data() : nullptr;
    if (layout.writeGreen && layout.writeBlue)
        EncodeWith<true, true>(picture, layout, r, g);
    else if (layout.writeGreen)
        EncodeWith<true, false>(picture, layout, r, g);
    else if (layout.writeBlue)
        EncodeWith<false, true>(picture, layout, r, g);
    else
        EncodeWith<false, false>(picture, layout, r, g);
    return true;
}

}  // namespace encode
