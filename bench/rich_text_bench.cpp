// Preparing a text item: a 100-page text should take about ten times a
// 10-page one (the layout is made once, never restarted per page).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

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

}  // namespace
