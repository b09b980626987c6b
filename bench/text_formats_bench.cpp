// A text item of N lines of one letter each, every line in a size of its own
// (half points 1 .. N), rendered into the pages of a 256 x 64 window: Sinhala,
// which no installed font covers, beside Chinese, at 100, 400 and 1,600
// lines. Each figure comes from fresh processes of this program (started with
// --measure LINES SCRIPT), since the text layout keeps the fonts it has
// resolved for the rest of a process: the counters give the least CPU time
// for the render (cpu_s) and growth of the largest resident size (peak_MiB)
// of three such processes. Goals: Sinhala within 5x the time and 2x the
// peak of Chinese at 400 lines; 1,600 lines within 5x the time and the peak
// of 400. The text itself grows about 4x from 400 to 1,600 lines: four
// times the sizes, and 4.3x the pages, most lines filling a page of their own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/fonts.h"
#include "render/rich_text_pages.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 64;

// The letters, by the benchmark's second argument.
char32_t LetterOf(int64_t script) {
    return script == 1 ? U'\u0DC3' : U'\u675C';  // Sinhala SA, Chinese 杜
}

const char* ScriptName(int64_t script) {
    return script == 1 ? "sinhala" : "chinese";
}

render::RichText LinesOfSizes(int lines, char32_t letter) {
    render::RichText text;
    for (int k = 1; k <= lines; ++k) {
        render::Paragraph paragraph;
        render::CharStyle style;
        style.points = k / 2.0;
        render::AppendRun(paragraph, QString::fromUcs4(&letter, 1), style);
        text.push_back(paragraph);
    }
    return text;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The largest resident size of this process image so far, in KiB.
long MaxResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The child's side: prints the CPU seconds and the peak growth in KiB of one
// render, after a warm-up render of one line in the same script.
int Measure(int lines, int64_t script) {
    const render::PageGeometry page{kWidth, kHeight};
    render::RenderRichText(LinesOfSizes(1, LetterOf(script)), page, render::RichTextMode::Pages, 0);
    const render::RichText text = LinesOfSizes(lines, LetterOf(script));
    const long before = MaxResidentKiB();
    const double start = CpuSeconds();
    const platform::Bitmap pages =
        render::RenderRichText(text, page, render::RichTextMode::Pages, 0);
    std::printf("%f %ld %d\n", CpuSeconds() - start, MaxResidentKiB() - before, pages.Height());
    return 0;
}

// Measuring processes a figure: the least of their figures is given, since
// a busy machine only ever adds to a process's CPU time.
constexpr int kProcesses = 3;

// The CPU seconds and the peak growth in MiB of one measuring process, or
// nothing when it failed.
std::optional<std::pair<double, double>> MeasureInChild(int lines, int64_t script) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--measure", QString::number(lines), QString::number(script)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    return std::pair{figures.value(0).toDouble(), figures.value(1).toDouble() / 1024.0};
}

void BM_LinesOfSizes(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        cpu = std::numeric_limits<double>::infinity();
        peak = std::numeric_limits<double>::infinity();
        for (int k = 0; k < kProcesses; ++k) {
            const auto figures = MeasureInChild(lines, state.range(1));
            if (!figures) {
                state.SkipWithError("the measuring process failed");
                return;
            }
            cpu = std::min(cpu, figures->first);
            peak = std::min(peak, figures->second);
        }
        state.SetIterationTime(cpu);
    }
    state.SetLabel(ScriptName(state.range(1)));
    state.counters["cpu_s"] = cpu;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_LinesOfSizes)
    ->ArgsProduct({{100, 400, 1'600}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    platform::InstallFontSubstitutions();
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(std::atoi(argv[2]), std::atoll(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
