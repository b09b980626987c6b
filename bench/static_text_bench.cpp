// The static text window (64 x 32) drawing a text of 1 MiB, 16 MiB and the
// largest text file accepted (64 MiB), lines of Chinese and Latin mixed, in
// each alignment: the time of one render. Only the lines and characters that
// reach the window are laid out, so the time should grow with the text's
// bytes (the walk over its lines) and stay within seconds at the largest.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "core/content_records.h"
#include "core/document_limits.h"
#include "platform/bitmap.h"
#include "platform/fonts.h"
#include "render/font_measures.h"
#include "render/static_text_renderer.h"

namespace {

std::string TextOf(int64_t bytes) {
    const std::string line = "LED显示屏 news 0123456789, 今日新闻。The quick brown fox.\r\n";
    std::string text;
    text.reserve(static_cast<size_t>(bytes));
    while (static_cast<int64_t>(text.size() + line.size()) <= bytes) text += line;
    return text;
}

void BM_StaticText(benchmark::State& state, const char* alignment) {
    core::JZWenb record = core::NewJZWenb();
    record.stream = TextOf(state.range(0));
    record.duiq = alignment;
    record.hangj = "1";
    record.zij = "1";
    record.zit = "宋体";
    record.dax = "12";
    const render::CanvasFontMeasures measures;
    platform::Bitmap picture;
    for (auto _ : state)
        if (!render::RenderStaticText(record, 64, 32, measures, picture).ok()) std::abort();
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(int64_t{1} << 20)->Arg(int64_t{16} << 20)->Arg(core::kMaxTextFileBytes);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK_CAPTURE(BM_StaticText, left, "左对齐")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_StaticText, right, "右对齐")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_StaticText, centred, "居中")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_StaticText, spread, "平分")->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    platform::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
