// The fast plane encoder. For each scan row t of a band, the picture rows
// t, t + G, t + 2G, ... (one per band) land in the same plane bytes, each in
// its own bit. So the encoder walks t, gathers those rows, and builds the
// plane bytes of eight pixels at a time in a 64-bit word: the pixel test of
// eight pixels (24 picture bytes, three words) is three masks, and the band
// bit is a shift. Several such words travel side by side in one vector
// (compiler vector extensions, so no instruction set is assumed). Every plane
// byte is read and written once per scan row, whatever the number of bands.
#include "encode/plane_encoder.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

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
// each byte, in a fixed shuffled order. Unshuffling moves each byte by a
// fixed distance; bytes that move the same distance go together.
struct ChannelMasks {
    std::array<uint64_t, 3> word{};
    std::array<uint64_t, 15> moveBy{};  // [d + 7]: bytes that move d positions up
};

constexpr ChannelMasks MakeChannelMasks(int channel) {
    ChannelMasks m;
    for (int pixel = 0; pixel < 8; ++pixel) {
        const int offset = pixel * 3 + channel;
        const int pos = offset % 8;
        m.word[static_cast<size_t>(offset / 8)] |= uint64_t{0x80} << (8 * pos);
        m.moveBy[static_cast<size_t>(pixel - pos + 7)] |= uint64_t{0xFF} << (8 * pos);
    }
    return m;
}

constexpr ChannelMasks kRed = MakeChannelMasks(kRedByte);
constexpr ChannelMasks kGreen = MakeChannelMasks(kGreenByte);
constexpr ChannelMasks kBlue = MakeChannelMasks(kBlueByte);

// N eight-pixel groups side by side: lane l holds group l.
constexpr int kLanes = 4;
using Lanes = uint64_t __attribute__((vector_size(8 * kLanes)));

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

template <typename V>
inline V TestBits(const ChannelMasks& m, V w0, V w1, V w2) {
    return (w0 & m.word[0]) | (w1 & m.word[1]) | (w2 & m.word[2]);
}

template <const ChannelMasks& M, typename V, size_t... I>
inline V UnshuffleBytes(V v, std::index_sequence<I...>) {
    V out = v & 0;
    (
        [&] {
            constexpr int move = static_cast<int>(I) - 7;
            if constexpr (M.moveBy[I] != 0) {
                if constexpr (move >= 0)
                    out |= (v & M.moveBy[I]) << (8 * move);
                else
                    out |= (v & M.moveBy[I]) >> (-8 * move);
            }
        }(),
        ...);
    return out;
}

template <const ChannelMasks& M, typename V>
inline V Unshuffle(V v) {
    return UnshuffleBytes<M>(v, std::make_index_sequence<15>{});
}

// A picture row that contributes to the scan row being built, and the bit it
// goes to (2b for paired bits).
struct SourceRow {
    const uint8_t* pixels;
    int bit;
};

// One scan row of the plane: its picture rows, the bits it writes, and where
// its eight-pixel groups go. Group i lands at
// base + (i >> groupShift) * groupStride + (i & groupMask) * 8.
struct ScanRowJob {
    std::array<SourceRow, 8> rows{};
    int rowCount = 0;
    uint8_t redWritten = 0;
    uint8_t greenWritten = 0;
    size_t base = 0;
    int groupShift = 0;
    size_t groupMask = 0;
    size_t groupStride = 0;

    size_t Destination(size_t group) const {
        return base + (group >> groupShift) * groupStride + (group & groupMask) * 8;
    }
};

uint64_t Broadcast(uint8_t byte) {
    return uint64_t{byte} * 0x0101010101010101ull;
}

template <bool kGreenOn, bool kBlueOn>
struct Kernel {
    const ScanRowJob& job;
    uint64_t redKeep;
    uint64_t greenKeep;
    uint8_t* red;
    uint8_t* green;

    void Merge(uint8_t* plane, size_t d, uint64_t keep, uint64_t bits) const {
        Store64(plane + d, (Load64(plane + d) & keep) | bits);
    }

    // N groups of eight pixels from group `first` on.
    template <typename V, int N>
    void Groups(size_t first) const {
        V r = V{} & 0, g = r, b = r;
        for (int i = 0; i < job.rowCount; ++i) {
            const uint8_t* p = job.rows[i].pixels + first * 24;
            V w0, w1, w2;
            if constexpr (N == 1) {
                w0 = Load64(p), w1 = Load64(p + 8), w2 = Load64(p + 16);
            } else {
                for (int l = 0; l < N; ++l) {
                    w0[l] = Load64(p + 24 * l);
                    w1[l] = Load64(p + 24 * l + 8);
                    w2[l] = Load64(p + 24 * l + 16);
                }
            }
            // The test bit sits at bit 7 of each byte; shift it to the band's bit.
            const int down = 7 - job.rows[i].bit;
            r |= TestBits(kRed, w0, w1, w2) >> down;
            if constexpr (kGreenOn) g |= TestBits(kGreen, w0, w1, w2) >> down;
            if constexpr (kBlueOn) b |= TestBits(kBlue, w0, w1, w2) >> (down - 1);
        }
        V redBits = Unshuffle<kRed>(r);
        if constexpr (kBlueOn) redBits |= Unshuffle<kBlue>(b);
        [[maybe_unused]] V greenBits = redBits;
        if constexpr (kGreenOn) greenBits = Unshuffle<kGreen>(g);
        for (int l = 0; l < N; ++l) {
            const size_t d = job.Destination(first + static_cast<size_t>(l));
            if constexpr (N == 1) {
                Merge(red, d, redKeep, redBits);
                if constexpr (kGreenOn) Merge(green, d, greenKeep, greenBits);
            } else {
                Merge(red, d, redKeep, redBits[l]);
                if constexpr (kGreenOn) Merge(green, d, greenKeep, greenBits[l]);
            }
        }
    }

    // One pixel, for the columns after the last whole group of eight.
    void Single(int x, size_t d) const {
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

    void ScanRow(size_t groups, int width, int tailFrom) const {
        size_t i = 0;
        for (; i + kLanes <= groups; i += kLanes) Groups<Lanes, kLanes>(i);
        for (; i < groups; ++i) Groups<uint64_t, 1>(i);
        for (int x = tailFrom; x < width; ++x)
            Single(x, job.base + static_cast<size_t>(x));  // plain mapping only
    }
};

// Which picture rows land on scan row t of every band, which bits they write,
// and where its pixels go. A band is written when the top row of its fold
// group is in the picture; a fold row below the picture is written as unlit.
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
    const auto width = static_cast<size_t>(picture.Width());
    if (l.folds == 0) {
        job.base = static_cast<size_t>(t) * width;
        job.groupShift = 60;  // one group of all columns
        job.groupMask = ~size_t{0};
        return job;
    }
    const int k = t / l.scanRows;
    const int j = l.lowerFirst ? l.folds - k : k;
    const auto c = static_cast<size_t>(l.columnGroup);
    job.base = static_cast<size_t>(s) * (l.folds + 1) * width + static_cast<size_t>(j) * c;
    job.groupShift = c == 16 ? 1 : 0;
    job.groupMask = c / 8 - 1;
    job.groupStride = static_cast<size_t>(l.folds + 1) * c;
    return job;
}

template <bool kGreenOn, bool kBlueOn>
void EncodeWith(const platform::Bitmap& picture, const PlaneLayout& l, uint8_t* red,
                uint8_t* green) {
    const int width = picture.Width();
    // Fold layouts take whole column groups only; the plain mapping takes
    // every column, the last few one by one.
    const int columns = l.folds == 0 ? width : width - width % l.columnGroup;
    const auto groups = static_cast<size_t>(columns / 8);
    const int tailFrom = l.folds == 0 ? columns - columns % 8 : width;
    // Scan rows of one fold group share plane cache lines: do them together.
    for (int s = 0; s < l.scanRows; ++s)
        for (int k = 0; k <= l.folds; ++k) {
            const int t = k * l.scanRows + s;
            const ScanRowJob job = PlanScanRow(picture, l, t);
            if (job.redWritten == 0) continue;
            const Kernel<kGreenOn, kBlueOn> kernel{job, ~Broadcast(job.redWritten),
                                                   ~Broadcast(job.greenWritten), red, green};
            kernel.ScanRow(groups, width, tailFrom);
        }
}

// The four colour combinations, each built for plain x86-64 and again for
// AVX2, chosen once at load time where the processor has it.
// clang refuses target_clones together with flatten, so it builds the plain one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(VORLENTA_NO_VECTOR_CLONES)
#define VORLENTA_VECTOR_CLONES __attribute__((target_clones("avx2", "default"), flatten))
#else
#define VORLENTA_VECTOR_CLONES __attribute__((flatten))
#endif

VORLENTA_VECTOR_CLONES void EncodeRed(const platform::Bitmap& p, const PlaneLayout& l, uint8_t* r,
                                      uint8_t* g) {
    EncodeWith<false, false>(p, l, r, g);
}
VORLENTA_VECTOR_CLONES void EncodeRedGreen(const platform::Bitmap& p, const PlaneLayout& l,
                                           uint8_t* r, uint8_t* g) {
    EncodeWith<true, false>(p, l, r, g);
}
VORLENTA_VECTOR_CLONES void EncodeRedBlue(const platform::Bitmap& p, const PlaneLayout& l,
                                          uint8_t* r, uint8_t* g) {
    EncodeWith<false, true>(p, l, r, g);
}
VORLENTA_VECTOR_CLONES void EncodeRedGreenBlue(const platform::Bitmap& p, const PlaneLayout& l,
                                               uint8_t* r, uint8_t* g) {
    EncodeWith<true, true>(p, l, r, g);
}

}  // namespace

bool EncodePlanes(const platform::Bitmap& picture, const PlaneLayout& layout,
                  std::span<uint8_t> red, std::span<uint8_t> green) {
    if (!PlanesFit(layout, picture.Width(), red, green)) return false;
    if (picture.IsEmpty()) return true;
    uint8_t* r = red.data();
    uint8_t* g = layout.writeGreen ? green.data() : nullptr;
    if (layout.writeGreen && layout.writeBlue)
        EncodeRedGreenBlue(picture, layout, r, g);
    else if (layout.writeGreen)
        EncodeRedGreen(picture, layout, r, g);
    else if (layout.writeBlue)
        EncodeRedBlue(picture, layout, r, g);
    else
        EncodeRed(picture, layout, r, g);
    return true;
}

}  // namespace encode
