// Drawing costs of the canvas: the renderers draw text and fill and copy
// window-sized bitmaps many times per second.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/canvas.h"
#include "platform/fonts.h"

namespace {

// Creates the Qt GUI application once, and only if none exists yet, then installs the font
// substitutions after it; argc and argv are static because Qt requires them to stay valid while
// the application lives.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_platform";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        // Must be set before the application is constructed, or the offscreen platform is not
        // picked up.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
        platform::InstallFontSubstitutions();
    }
}

// Fills the whole bitmap, range(0) pixels wide and 64 high, once per iteration; it never calls
// EnsureApp.
void BM_FillRect(benchmark::State& state) {
    platform::Bitmap bitmap(static_cast<int>(state.range(0)), 64);
    platform::Canvas canvas(bitmap);
    uint32_t color = 0;
    for (auto _ : state) {
        canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()}, color);
        // Flips between 0 and 0x00FFFF, so each fill writes other values than the one before.
        color ^= 0x00FFFF;
        benchmark::DoNotOptimize(bitmap.Row(0).data());
    }
    // Items are pixels: Arg(1024) counts 1024 x 64 = 65,536 per iteration.
    state.SetItemsProcessed(state.iterations() * bitmap.Width() * bitmap.Height());
}
BENCHMARK(BM_FillRect)->Arg(128)->Arg(1024);

// Text drawing uses fonts, so the application and substitutions are set up first.
void BM_TextOut(benchmark::State& state) {
    EnsureApp();
    platform::Bitmap bitmap(256, 32);
    platform::Canvas canvas(bitmap);
    platform::FontSpec font;
    font.size = 12;
    font.color = 0x0000FF;
    canvas.SetFont(font);
    canvas.SetBrush(0);
    for (auto _ : state) {
        canvas.TextOut(0, 0, "欢迎光临 LED 显示屏 12:34");
        benchmark::DoNotOptimize(bitmap.Row(8).data());
    }
}
BENCHMARK(BM_TextOut);

void BM_StretchCopyAnd(benchmark::State& state) {
    platform::Bitmap page(128, 32);
    page.Fill(0x00FFFF);
    platform::Bitmap image(256, 64);
    platform::Canvas canvas(image);
    for (auto _ : state) {
        // Stretches the 128 x 32 page to twice its size in each direction while combining it by
        // And with the image.
        canvas.CopyRect({0, 0, 256, 64}, page, {0, 0, 128, 32}, platform::RasterOp::And);
        benchmark::DoNotOptimize(image.Row(0).data());
    }
}
BENCHMARK(BM_StretchCopyAnd);

}  // namespace
