// The single-line window's strip for a 128 x 32 window at 1,000, 10,000 and
// 200,000 characters, drawn as one scrolling run ("左移") and as pages
// ("翻页"), and as a run of 2,000,000 characters, some 40 million pixels,
// past the 2^25 pixels Qt lays out whole (drawn in parts): the time of one
// render, and its peak memory. The time should grow with the length and no
// faster; the peak should stay near the strip itself (counter strip_MiB, the
// bytes its pixels take).
//
// The peak is read in a fresh process of this program (started with
// --peak CHARS EFFECT), as the growth of its largest resident size over one
// render after a warm-up render of a short text: one process per figure, so
// no figure inherits another's high-water mark.
//
// BM_RepeatedLine draws "测试ABC" repeated to 10 and to 200,000 characters
// in 宋体 as one run. A whole `probe render` of the 200,000 should take no
// more than 25 times that of the 10, whose 0.07 s are mostly the program's
// start. At a load of 8 on 8 cores: 200,000 characters 1.3 s here (4.3 s
// when the text was measured twice and drawn on an 8-bit mask, whose glyphs
// Qt hands one by one to its thread pool); `probe render` 1.2-1.7 s against
// 0.11-0.14 s for 10 characters (10.1 s before, 5.5 s of it system time).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "core/content_records.h"
#include "platform/bitmap.h"
#include "platform/fonts.h"
#include "render/font_measures.h"
#include "render/single_line_renderer.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 32;
constexpr const char* kRun = "左移";
constexpr const char* kPages = "翻页";

// A text of `chars` characters, Latin, digits and Chinese mixed as a sign's
// news line is.
std::string MixedText(int chars) {
    const QString pattern = QString::fromUtf8("LED显示屏 news 0123456789, 今日新闻。");
    QString text;
    text.reserve(chars);
    while (text.size() < chars) text += pattern;
    text.truncate(chars);
    return text.toStdString();
}

core::DHWenb LineOf(int chars, const char* effect) {
    core::DHWenb line = core::NewDHWenb();
    line.stream = MixedText(chars);
    line.tj = effect;
    return line;
}

void RenderOnce(core::DHWenb& line, platform::Bitmap& strip) {
    const auto drawn =
        render::RenderSingleLine(line, kWidth, kHeight, render::CanvasFontMeasures(), strip);
    if (!drawn.ok()) std::abort();
}

// The largest resident size of this process image so far (its VmHWM): unlike
// the resource usage's maximum, it does not carry the size of the process that
// started this one.
long MaxResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The child's side: prints the peak growth in KiB over one render.
int MeasurePeak(int chars, const char* effect) {
    core::DHWenb warm = LineOf(200, effect);
    platform::Bitmap strip;
    RenderOnce(warm, strip);
    strip = {};
    core::DHWenb line = LineOf(chars, effect);
    const long before = MaxResidentKiB();
    RenderOnce(line, strip);
    std::printf("%ld %d\n", MaxResidentKiB() - before, strip.Width());
    return 0;
}

// The parent's side: the peak growth in MiB, from a fresh process.
double PeakMiB(int chars, const char* effect) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--peak", QString::number(chars), QString::fromUtf8(effect)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return -1;
    const QByteArray out = child.readAllStandardOutput();
    return out.left(out.indexOf(' ')).toDouble() / 1024.0;
}

void Strip(benchmark::State& state, const char* effect) {
    const int chars = static_cast<int>(state.range(0));
    core::DHWenb line = LineOf(chars, effect);
    platform::Bitmap strip;
    for (auto _ : state) {
        RenderOnce(line, strip);
        benchmark::DoNotOptimize(std::as_const(strip).Image().constBits());
    }
    state.counters["strip_px"] = strip.Width();
    state.counters["strip_MiB"] =
        double(std::as_const(strip).Image().sizeInBytes()) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = PeakMiB(chars, effect);
}

// "测试ABC" repeated to `chars` characters, drawn as one run.
void BM_RepeatedLine(benchmark::State& state) {
    const QString pattern = QString::fromUtf8("测试ABC");
    QString text;
    while (text.size() < state.range(0)) text += pattern;
    text.truncate(static_cast<qsizetype>(state.range(0)));
    core::DHWenb line = core::NewDHWenb();
    line.stream = text.toStdString();
    line.tj = kRun;
    platform::Bitmap strip;
    for (auto _ : state) {
        RenderOnce(line, strip);
        benchmark::DoNotOptimize(std::as_const(strip).Image().constBits());
    }
    state.counters["strip_px"] = strip.Width();
}
BENCHMARK(BM_RepeatedLine)->Arg(10)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_StripRun(benchmark::State& state) {
    Strip(state, kRun);
}
void BM_StripPages(benchmark::State& state) {
    Strip(state, kPages);
}
BENCHMARK(BM_StripRun)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(200'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripPages)->Arg(1'000)->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    platform::InstallFontSubstitutions();
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0)
        return MeasurePeak(std::atoi(argv[2]), argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
