// One playback frame of every transition effect of the full list ("随机"
// aside, which draws one of the others) on an 1800 x 512 screen with four
// windows of 900 x 256: a step in each window (with its outline and the copy
// into the screen bitmap), against a plain copy of the screen bitmap. Each
// effect runs through its whole course again and again, so a frame is the
// average over the course. The counter plain_copies is a frame's processor
// time over the plain copy's, both as this thread's processor time, which a
// busy machine disturbs less than the clock. Goal: every effect within 10
// plain copies and 2 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/mosaic_orders.h"
#include "core/window_records.h"
#include "render/effect_lists.h"
#include "render/transition_step.h"

namespace {

constexpr int kScreenW = 1800, kScreenH = 512, kWindowW = 900, kWindowH = 256;
constexpr int kStep = 5;

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_render";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

void CopyScreen(const platform::Bitmap& from, platform::Bitmap& to) {
    for (int y = 0; y < kScreenH; ++y)
        std::memcpy(to.Row(y).data(), from.Row(y).data(), kScreenW * 3);
}

void BM_PlainScreenCopy(benchmark::State& state) {
    platform::Bitmap from(kScreenW, kScreenH), to(kScreenW, kScreenH);
    for (auto _ : state) {
        CopyScreen(from, to);
        benchmark::DoNotOptimize(to.Row(0).data());
    }
}
BENCHMARK(BM_PlainScreenCopy);

// This thread's processor time in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The plain copy's time in seconds: the median of many rounds of 20 copies,
// measured once.
double PlainCopySeconds() {
    static const double seconds = [] {
        platform::Bitmap from(kScreenW, kScreenH), to(kScreenW, kScreenH);
        std::vector<double> times;
        for (int i = 0; i < 51; ++i) {
            const double start = ThreadSeconds();
            for (int k = 0; k < 20; ++k) {
                CopyScreen(from, to);
                benchmark::DoNotOptimize(to.Row(0).data());
            }
            times.push_back((ThreadSeconds() - start) / 20);
        }
        std::nth_element(times.begin(), times.begin() + 25, times.end());
        return times[25];
    }();
    return seconds;
}

// Four windows of one screen, each with its image in the store.
struct Screen {
    platform::Bitmap frame{kScreenW, kScreenH};
    platform::Bitmap page{kWindowW, kWindowH};
    std::vector<core::Neir> windows = std::vector<core::Neir>(4);
    core::PictureStore pictures;
    render::EffectScratch scratch;

    Screen() {
        page.Fill(0x3060C0);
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
    }

    render::TransitionTarget Target() {
        return {&frame, render::FullEffectList, [] { return 0u; }, &pictures, &scratch};
    }

    // One frame: a step in every window; whether the first completed.
    bool Frame(const std::string& effect, int p) {
        const render::TransitionTarget target = Target();
        uint8_t complete = 0;
        for (core::Neir& w : windows)
            complete |= render::TransitionStep({"图片", &page, &w, p, effect, kStep}, target);
        return complete != 0;
    }
};

void BM_EffectFrame(benchmark::State& state) {
    App();
    core::FillMosaicOrders();
    const std::string effect(render::FullEffectList[static_cast<size_t>(state.range(0))]);
    state.SetLabel(effect);
    Screen screen;
    int p = 0;
    const double start = ThreadSeconds();
    for (auto _ : state) {
        p = screen.Frame(effect, p) ? 0 : p + kStep;
    }
    const double frame = (ThreadSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["plain_copies"] = frame / PlainCopySeconds();
    state.counters["frame_ms"] = frame * 1e3;
}
// Entry 0 is "随机", which draws one of the others.
BENCHMARK(BM_EffectFrame)->DenseRange(1, static_cast<int>(render::FullEffectList.size()) - 1);

}  // namespace
