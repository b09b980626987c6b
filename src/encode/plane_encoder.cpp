// The fast plane encoder. For each scan row t of a band, the picture rows
// t, t + G, t + 2G, ... (one per band) land in the same plane bytes, each in
// its own bit. So the encoder walks t and gathers those rows in two steps.
// First it takes the top bit of every picture byte, all colours at once, from
// contiguous loads, and moves it to the row's band bit: OR-ing the rows gives
// one byte per picture byte with every band's test in it. Then it splits the
// colours once for the scan row: eight BGR pixels are three 64-bit words, and
// each colour's eight bytes are picked out with masks and put in pixel order
// with a few shifts. Several such words travel side by side in one vector
// (compiler vector extensions, so no instruction set is assumed). Every plane
// byte is read and written once per scan row, whatever the number of bands.
#include "encode/plane_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace encode {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the eight-pixel words assume little-endian byte order");

constexpr int kBlueByte = 0;
constexpr int kGreenByte = 1;
constexpr int kRedByte = 2;

// Sixteen BGR pixels are 48 bytes, three vectors of 16. One colour's sixteen
// bytes are picked out of them, in pixel order, by two two-vector shuffles:
// first what lies in the first two vectors, then the rest from the third.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

constexpr int ColourOffset(int channel, int pixel) {
    return 3 * pixel + channel;
}
// Byte j of the first shuffle: the colour byte of pixel j where it lies in the
// first 32 bytes (else anything).
constexpr int FromFirstTwo(int channel, int j) {
    return ColourOffset(channel, j) < 32 ? ColourOffset(channel, j) : 0;
}
// Byte j of the second shuffle: kept from the first, or taken from the third.
constexpr int FromThird(int channel, int j) {
    return ColourOffset(channel, j) < 32 ? j : 16 + ColourOffset(channel, j) - 32;
}

template <int kChannel, size_t... J>
inline Bytes16 PickColour(Bytes16 a, Bytes16 b, Bytes16 c, std::index_sequence<J...>) {
    const Bytes16 ab = __builtin_shufflevector(a, b, FromFirstTwo(kChannel, J)...);
    return __builtin_shufflevector(ab, c, FromThird(kChannel, J)...);
}

template <int kChannel>
inline Bytes16 PickColour(const uint8_t* pixels48) {
    Bytes16 a, b, c;
    std::memcpy(&a, pixels48, 16);
    std::memcpy(&b, pixels48 + 16, 16);
    std::memcpy(&c, pixels48 + 32, 16);
    return PickColour<kChannel>(a, b, c, std::make_index_sequence<16>{});
}

// The pixel test of every byte: its top bit.
constexpr uint64_t kTopBits = 0x8080808080808080ull;

// The picture bytes of a row go 32 at a time.
using Chunk = uint64_t __attribute__((vector_size(32)));

template <typename V>
inline V Load(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
inline void Store(uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// A picture row that contributes to the scan row being built, and the bit it
// goes to (2b for paired bits).
struct SourceRow {
    const uint8_t* pixels;
    int bit;
};

// One scan row of the plane: its picture rows, the bits it writes, and where
// its eight-pixel groups go. Groups go in pairs: pair p (groups 2p, 2p + 1)
// lands at base + p * pairStride, its second group secondGroup bytes after
// its first (8 where the two are one run of 16 bytes).
struct ScanRowJob {
    std::array<SourceRow, 8> rows{};
    int rowCount = 0;
    uint8_t redWritten = 0;
    uint8_t greenWritten = 0;
    size_t base = 0;
    size_t pairStride = 16;
    size_t secondGroup = 8;
};

template <typename V>
V Broadcast(uint8_t byte) {
    if constexpr (std::is_same_v<V, uint64_t>)
        return uint64_t{byte} * 0x0101010101010101ull;
    else
        return V{} + byte;
}

// The scan row is gathered in strips of this many pixels, so that the band
// bits of a strip stay in the nearest cache while the rows stream past.
constexpr size_t kStripPixels = 512;
constexpr size_t kStripGroups = kStripPixels / 8;

template <bool kGreenOn, bool kBlueOn>
struct Kernel {
    const ScanRowJob& job;
    uint8_t redKeep;
    uint8_t greenKeep;
    uint8_t* red;
    uint8_t* green;

    // Plane bytes at `at`: the bits the scan row writes, the others kept.
    // Mostly the scan row writes them all, and nothing need be read.
    template <typename V>
    static void Merge(uint8_t* at, uint8_t keep, V bits) {
        if (keep == 0)
            Store(at, bits);
        else
            Store(at, (Load<V>(at) & Broadcast<V>(keep)) | bits);
    }

    // The plane bytes of the first `count` (one or two) groups of a pair.
    void MergePair(uint8_t* at, size_t count, uint8_t keep, Bytes16 bits) const {
        if (job.secondGroup == 8 && count == 2) return Merge(at, keep, bits);
        uint64_t halves[2];
        std::memcpy(halves, &bits, sizeof halves);
        Merge(at, keep, halves[0]);
        if (count == 2) Merge(at + job.secondGroup, keep, halves[1]);
    }

    // The R rows of the scan row over `bytes` picture bytes (a multiple of
    // 8) from byte `at`: each byte's test bit moved to its row's band bit,
    // OR-ed together into `tests`.
    template <int R>
    void GatherRows(size_t at, size_t bytes, uint8_t* tests) const {
        const uint8_t* p[R];
        int down[R];
        uint64_t bit[R];
        for (int r = 0; r < R; ++r) {
            p[r] = job.rows[r].pixels + at;
            // The test bit sits at bit 7 of each byte: shifted down to the
            // band's bit, it is the only bit kept of its byte.
            down[r] = 7 - job.rows[r].bit;
            bit[r] = Broadcast<uint64_t>(static_cast<uint8_t>(1u << job.rows[r].bit));
        }
        auto gather = [&]<typename V>(size_t k) {
            V t = V{} & 0;
            for (int r = 0; r < R; ++r) t |= (Load<V>(p[r] + k) >> down[r]) & bit[r];
            Store(tests + k, t);
        };
        size_t k = 0;
        for (; k + sizeof(Chunk) <= bytes; k += sizeof(Chunk)) gather.template operator()<Chunk>(k);
        for (; k < bytes; k += sizeof(uint64_t)) gather.template operator()<uint64_t>(k);
    }

    // The band bits of every picture byte of groups [from, to), all rows of
    // the scan row together (one load per picture vector), into `tests`.
    void GatherTests(size_t from, size_t to, uint8_t* tests) const {
        GatherRowCount<8>(from * 24, (to - from) * 24, tests);
    }

    // GatherRows for the scan row's number of rows, R or fewer.
    template <int R>
    void GatherRowCount(size_t at, size_t bytes, uint8_t* tests) const {
        if constexpr (R == 0)
            std::memset(tests, 0, bytes);  // fold rows below the picture only: unlit
        else if (job.rowCount == R)
            GatherRows<R>(at, bytes, tests);
        else
            GatherRowCount<R - 1>(at, bytes, tests);
    }

    // The tests of sixteen pixels (48 bytes of band bits) split into colours,
    // into the plane bytes of the first `count` groups of pair `pair`.
    void Split(const uint8_t* tests, size_t pair, size_t count) const {
        const size_t d = job.base + pair * job.pairStride;
        Bytes16 r = PickColour<kRedByte>(tests);
        if constexpr (kBlueOn) r |= PickColour<kBlueByte>(tests) << 1;
        MergePair(red + d, count, redKeep, r);
        if constexpr (kGreenOn)
            MergePair(green + d, count, greenKeep, PickColour<kGreenByte>(tests));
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
        // A strip's tests, and room for a last split of one group to read.
        alignas(32) uint8_t tests[kStripPixels * 3 + 24];
        for (size_t from = 0; from < groups; from += kStripGroups) {
            const size_t to = std::min(groups, from + kStripGroups);
            GatherTests(from, to, tests);
            if ((to - from) % 2 != 0) std::memset(tests + (to - from) * 24, 0, 24);
            for (size_t g = from; g < to; g += 2)
                Split(tests + (g - from) * 24, g / 2, std::min<size_t>(2, to - g));
        }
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
        job.base = static_cast<size_t>(t) * width;  // the groups one after the other
        return job;
    }
    // Column groups of C pixels: the scan row's C bytes of each column group
    // follow those of the fold group's other rows, (F + 1) x C bytes apart.
    const int k = t / l.scanRows;
    const int j = l.lowerFirst ? l.folds - k : k;
    const auto c = static_cast<size_t>(l.columnGroup);
    const size_t columnGroupStride = static_cast<size_t>(l.folds + 1) * c;
    job.base = static_cast<size_t>(s) * (l.folds + 1) * width + static_cast<size_t>(j) * c;
    job.pairStride = c == 16 ? columnGroupStride : 2 * columnGroupStride;
    job.secondGroup = c == 16 ? 8 : columnGroupStride;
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
            const Kernel<kGreenOn, kBlueOn> kernel{job, static_cast<uint8_t>(~job.redWritten),
                                                   static_cast<uint8_t>(~job.greenWritten), red,
                                                   green};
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
