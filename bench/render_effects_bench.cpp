// One playback frame of an effect family on an 1800 x 512 screen with four
// windows of 900 x 256: a step in each window (with its outline and the copy
// into the screen bitmap), against a plain copy of the screen bitmap. Goal:
// strips, tiles and corners within 10 times the plain copy.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/mosaic_orders.h"
#include "core/window_records.h"
#include "render/effect_lists.h"
#include "render/transition_step.h"

namespace {

constexpr int kScreenW = 1800, kScreenH = 512, kWindowW = 900, kWindowH = 256;

struct Family {
    const char* effect;
    int span;  // progress from 0 to the end of the effect
};

constexpr std::array<Family, 11> kFamilies = {{
    {"左覆盖", 900},
    {"水平百叶", 20},
    {"左右对开", 450},
    {"上移", 256},
    {"马赛克(小)", 256},
    {"马赛克(大)", 64},
    {"左上角覆盖(斜线)", 1156},
    {"左上角覆盖(直角)", 256},
    {"左旋90", 90},
    {"由小变大(中间)", 128},
    {"中间向四周(圆形)", 300},
}};

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_render";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

void BM_PlainScreenCopy(benchmark::State& state) {
    platform::Bitmap from(kScreenW, kScreenH), to(kScreenW, kScreenH);
    for (auto _ : state) {
        for (int y = 0; y < kScreenH; ++y)
            std::memcpy(to.Row(y).data(), from.Row(y).data(), kScreenW * 3);
        benchmark::DoNotOptimize(to.Row(0).data());
    }
}
BENCHMARK(BM_PlainScreenCopy);

void BM_EffectFrame(benchmark::State& state) {
    App();
    core::FillMosaicOrders();
    const Family family = kFamilies[static_cast<size_t>(state.range(0))];
    state.SetLabel(family.effect);
    platform::Bitmap screen(kScreenW, kScreenH);
    platform::Bitmap page(kWindowW, kWindowH);
    page.Fill(0x3060C0);
    std::vector<core::Neir> windows(4);
    core::PictureStore pictures;
    for (int i = 0; i < 4; ++i) {
        core::Neir& w = windows[static_cast<size_t>(i)];
        w.typet = "图文";
        w.Biank = "单线";
        w.BiankColor = "红";
        core::PreviewImage& image = pictures.Window(w);
        image.left = (i % 2) * kWindowW;
        image.top = (i / 2) * kWindowH;
        image.picture.SetSize(kWindowW, kWindowH);
    }
    const render::TransitionTarget target{&screen, render::FullEffectList, [] { return 0u; },
                                          &pictures};
    const int g = 5;
    int p = 0;
    for (auto _ : state) {
        for (core::Neir& w : windows)
            render::TransitionStep({"图片", &page, &w, p, family.effect, g}, target);
        p = p + g >= family.span ? 0 : p + g;
    }
}
BENCHMARK(BM_EffectFrame)->DenseRange(0, static_cast<int>(kFamilies.size()) - 1);

}  // namespace
