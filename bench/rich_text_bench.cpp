// Preparing a text item: a 100-page text should take about ten times a
// 10-page one (the layout is made once, never restarted per page). A file
// of bytes taken as a .txt item in a 64 x 32 window needs far more pages
// than a rendering may take: its preparation should stop growing once the
// pages kept are laid out (16 MB of random bytes need some 1.8 million).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "core/content_records.h"
#include "render/item_pages.h"
#include "render/rtf_writer.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 64;

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_rich_text";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        QCoreApplication::instance() == nullptr ? new QGuiApplication(argc, argv) : nullptr;
    (void)app;
}

// A text item of about `pages` pages: one long paragraph of mixed text with
// lines 20 px apart, so three lines a page.
core::Wenb TextItem(int pages) {
    render::Paragraph paragraph;
    paragraph.style = {render::Align::Left, render::LineRule::Exact, 300};
    QString text;
    for (int line = 0; line < pages * 3; ++line) text += QString::fromUtf8("汉字文本 text 12 ");
    render::AppendRun(paragraph, text, {});
    core::Wenb item = core::NewWenb();
    item.stream = render::WriteRtf({paragraph}).toStdString();
    return item;
}

void BM_PrepareTextItem(benchmark::State& state) {
    EnsureApp();
    core::Wenb item = TextItem(static_cast<int>(state.range(0)));
    platform::Bitmap pages;
    for (auto _ : state) {
        static_cast<void>(render::PrepareWenbItem(item, {kWidth, kHeight}, pages));
        benchmark::DoNotOptimize(pages.Image().constBits());
    }
    state.counters["pages"] = item.lastPage + 1;
}
BENCHMARK(BM_PrepareTextItem)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Prepares a .txt item of `bytes` in a 64 x 32 window, again and again.
void PrepareTxtItem(benchmark::State& state, const QByteArray& bytes) {
    EnsureApp();
    QTemporaryDir folder;
    const QString path = folder.filePath("item.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    core::Tuw item = core::NewTuw(path.toStdString());
    platform::Bitmap pages;
    for (auto _ : state) {
        static_cast<void>(render::PrepareTuwItem(item, {64, 32}, pages));
        benchmark::DoNotOptimize(pages.Image().constBits());
    }
    state.counters["pages"] = item.lastPage + 1;
}

void BM_PrepareBinaryTxtItem(benchmark::State& state) {
    QByteArray bytes(static_cast<qsizetype>(state.range(0)) << 20, Qt::Uninitialized);
    QRandomGenerator random(66);
    for (char& byte : bytes) byte = static_cast<char>(random.generate());
    PrepareTxtItem(state, bytes);
}
BENCHMARK(BM_PrepareBinaryTxtItem)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// A .txt item of one word of 'a' without a space or line break (KB given) in
// a 64 x 32 window: the word is broken where each line ends, so 512 KB should
// take about twice 256 KB.
void BM_PrepareOneLongWord(benchmark::State& state) {
    PrepareTxtItem(state, QByteArray(static_cast<qsizetype>(state.range(0)) << 10, 'a'));
}
BENCHMARK(BM_PrepareOneLongWord)
    ->Arg(16)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);

// An RTF of `state.range(0)` thousand empty paragraphs ("\\par") in a 16 x 8
// window, a page each: the time and memory should follow the paragraphs
// until the page limit stops them (2^27 pixels, 1,048,576 pages of 16 x 8).
// Under load: 125,000 in 1.05 s of CPU and 145 MB peak, 500,000 in 4.7 s and
// 513 MB (4.4 times for 4 times): linear, but some 1 KB a page, and no count
// of the pages a card can hold stops a text before it is drawn.
void BM_PrepareShortParagraphs(benchmark::State& state) {
    EnsureApp();
    core::Wenb item = core::NewWenb();
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0\\fs16 ";
    for (int64_t k = 0; k < state.range(0) * 1000; ++k) rtf += "\\par ";
    item.stream = rtf + "}";
    platform::Bitmap pages;
    for (auto _ : state) {
        static_cast<void>(render::PrepareWenbItem(item, {16, 8}, pages));
        benchmark::DoNotOptimize(pages.Image().constBits());
    }
    state.counters["pages"] = item.lastPage + 1;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PrepareShortParagraphs)->Arg(125)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
