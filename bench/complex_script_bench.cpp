// A plain-text item of one letter a line in a 32 x 16 picture-text window,
// rendered into its pages: Latin, Sinhala and Devanagari letters at 1,000,
// 4,000 and 8,000 lines. The time should grow with the lines and no faster,
// whatever the script. BM_ScriptOverLatin renders 4,000 lines of each script
// and of Latin in turn and reports the script's time over Latin's (counter
// x_latin). Goal: within 5.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>

#include "core/content_records.h"
#include "platform/bitmap.h"
#include "platform/fonts.h"
#include "render/item_pages.h"

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 16;

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_complex_script";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    platform::InstallFontSubstitutions();
}

// The letters, by the benchmarks' first argument.
const char* LetterOf(int64_t script) {
    switch (script) {
        case 1:
            return "\u0D85";  // Sinhala
        case 2:
            return "\u0905";  // Devanagari
        default:
            return "a";
    }
}

const char* ScriptName(int64_t script) {
    switch (script) {
        case 1:
            return "sinhala";
        case 2:
            return "devanagari";
        default:
            return "latin";
    }
}

// A .txt item of `lines` lines of `letter`, in a folder of its own.
struct TextFile {
    QTemporaryDir dir;
    core::Tuw item;

    TextFile(const char* letter, int lines) {
        QByteArray text;
        for (int n = 0; n < lines; ++n) text += QByteArray(letter) + "\r\n";
        const QString path = dir.filePath("lines.txt");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) std::abort();
        item = core::NewTuw(path.toStdString());
    }
};

int RenderPages(core::Tuw& item) {
    platform::Bitmap pages;
    if (!render::PrepareTuwItem(item, {kWidth, kHeight}, pages).ok()) std::abort();
    return static_cast<int>(item.lastPage) + 1;
}

void BM_TextLines(benchmark::State& state) {
    EnsureApp();
    TextFile file(LetterOf(state.range(0)), static_cast<int>(state.range(1)));
    int pages = 0;
    for (auto _ : state) pages = RenderPages(file.item);
    state.SetLabel(ScriptName(state.range(0)));
    state.counters["pages"] = pages;
}
BENCHMARK(BM_TextLines)
    ->ArgsProduct({{0, 1, 2}, {1'000, 4'000, 8'000}})
    ->Unit(benchmark::kMillisecond);

double Seconds(core::Tuw& item) {
    const auto start = std::chrono::steady_clock::now();
    RenderPages(item);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScriptOverLatin(benchmark::State& state) {
    EnsureApp();
    TextFile script(LetterOf(state.range(0)), 4'000);
    TextFile latin(LetterOf(0), 4'000);
    double scriptSeconds = 0, latinSeconds = 0;
    for (auto _ : state) {
        scriptSeconds += Seconds(script.item);
        latinSeconds += Seconds(latin.item);
    }
    state.SetLabel(ScriptName(state.range(0)));
    state.counters["x_latin"] = scriptSeconds / latinSeconds;
}
BENCHMARK(BM_ScriptOverLatin)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
