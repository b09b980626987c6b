// The fast plane encoder on full-size screens, beside memcpy of the picture
// rows the encoder reads (the rows the planes carry): each case is compared
// with the copy of its own case, of the same bytes of the same picture. The
// reference encoder for scale; the portable build of the fast encoder as
// well. Arguments: case index, content (0 sparse, 1 noise).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "encode/plane_encoder.h"
#include "test_pictures.h"

namespace encode {
// The fast encoder without processor-specific clones (plain x86-64 or other).
bool EncodePlanesPortable(const platform::Bitmap& picture, const PlaneLayout& layout,
                          std::span<uint8_t> red, std::span<uint8_t> green);
}  // namespace encode

namespace {

struct BenchCase {
    const char* model;
    const char* mode;
    const char* scan;
    const char* fold;
    int width, height;
};

// The dual-colour cases come twice: on a 1000-pixel screen, whose picture
// (and the copy beside it) stays in the second-level cache, and on a screen
// as wide as the single-colour ones, whose picture and copy are the size of
// the 16-scan single-colour case's and do not.
const BenchCase kCases[] = {
    {"QM-D", "脱机+单色", "16扫", "直行", 1800, 512},       // G = 16
    {"QM-D", "脱机+单色", "8扫", "直行", 1800, 512},        // G = 8
    {"QM-D", "脱机+单色", "静态", "直行", 1800, 512},       // G = 1
    {"QM-D", "脱机+双色", "16扫", "直行", 1000, 128},       // dual colour
    {"QM-B", "脱机+双色", "4扫", "8列下折3次", 1000, 128},  // a fold layout
    {"QM-D", "脱机+双色", "16扫", "直行", 1800, 128},       // dual colour, full width
    {"QM-B", "脱机+双色", "4扫", "8列下折3次", 1800, 128},  // fold layout, full width
};

struct Setup {
    encode::PlaneLayout layout;
    platform::Bitmap picture;
    std::vector<uint8_t> red, green;
    int rows;  // picture rows the planes carry
};

Setup MakeSetup(const benchmark::State& state) {
    const BenchCase& c = kCases[state.range(0)];
    Setup s{*encode::ChoosePlaneLayout(c.model, c.mode, c.scan, c.fold),
            state.range(1) == 0 ? encode::testing::SparsePicture(c.width, c.height, 1)
                                : encode::testing::NoisePicture(c.width, c.height, 1),
            {},
            {},
            0};
    const auto size = static_cast<size_t>(s.layout.PlaneSize(c.width));
    s.red.assign(size, 0);
    s.green.assign(size, 0);
    s.rows = std::min(c.height, s.layout.RowsCarried());
    return s;
}

void Label(benchmark::State& state, const Setup& s) {
    const BenchCase& c = kCases[state.range(0)];
    state.SetLabel(std::string(c.model) + " " + c.mode + " " + c.scan + " " + c.fold + " " +
                   std::to_string(c.width) + "x" + std::to_string(c.height) +
                   (state.range(1) == 0 ? " sparse" : " noise"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.rows * c.width * 3);
}

using Encoder = bool (*)(const platform::Bitmap&, const encode::PlaneLayout&, std::span<uint8_t>,
                         std::span<uint8_t>);

template <Encoder kEncode>
void BM_Encode(benchmark::State& state) {
    Setup s = MakeSetup(state);
    for (auto _ : state) {
        kEncode(s.picture, s.layout, s.red, s.green);
        benchmark::DoNotOptimize(s.red.data());
        benchmark::DoNotOptimize(s.green.data());
    }
    Label(state, s);
}

void BM_MemcpyRows(benchmark::State& state) {
    Setup s = MakeSetup(state);
    std::vector<uint8_t> copy(static_cast<size_t>(s.rows) * s.picture.Width() * 3);
    const size_t rowBytes = static_cast<size_t>(s.picture.Width()) * 3;
    for (auto _ : state) {
        for (int y = 0; y < s.rows; ++y)
            std::memcpy(copy.data() + y * rowBytes, s.picture.Row(y).data(), rowBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    Label(state, s);
}

void AllCases(benchmark::internal::Benchmark* b) {
    for (int64_t i = 0; i < static_cast<int64_t>(std::size(kCases)); ++i)
        for (int64_t content = 0; content < 2; ++content) b->Args({i, content});
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Encode, encode::EncodePlanes)->Name("EncodePlanes")->Apply(AllCases);
BENCHMARK_TEMPLATE(BM_Encode, encode::EncodePlanesPortable)
    ->Name("EncodePlanesPortable")
    ->Apply(AllCases);
BENCHMARK(BM_MemcpyRows)->Name("MemcpyRows")->Apply(AllCases);
BENCHMARK_TEMPLATE(BM_Encode, encode::EncodePlanesReference)
    ->Name("EncodePlanesReference")
    ->Apply(AllCases);
