// Compiling a 1800 x 512 screen whose one window holds 20 full-screen picture
// pages, against rendering those pages alone. Goal: the compile within 1.5x
// of the render.
//
// Both sides are measured warm: each runs once untimed before its timed
// runs. The first pass through 20 screen-size pictures costs many times the
// later ones (the allocator and the decoders settle in), and a side measured
// cold beside one measured warm gives a ratio that means nothing.
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "compile/offline_build.h"
#include "compile/standard_hooks.h"
#include "compile/whole_build.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/new_window.h"
#include "encode/sector_sink.h"
#include "render/item_pages.h"

namespace {

constexpr int kWidth = 1800;
constexpr int kHeight = 512;
constexpr int kPages = 20;

struct Screen {
    QTemporaryDir dir;
    core::DocumentTree tree;
    core::DocumentNode* node = nullptr;

    Screen() {
        core::Scrn s = core::NewScreen();
        s.Type = "QM-D";
        s.MS = "脱机+单色";
        s.SM = "16扫";
        s.ZL = "直行";
        s.w = kWidth;
        s.h = kHeight;
        node = &tree.AddScreen(std::move(s));
        auto& program = tree.AddProgram(*node, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::PictureText, *node->Screen());
        window->x = 0;
        window->y = 0;
        window->w = kWidth;
        window->h = kHeight;
        for (int p = 0; p < kPages; ++p) {
            QImage picture(kWidth, kHeight, QImage::Format_RGB888);
            picture.fill(QColor::fromHsv(p * 17 % 360, 255, 255));
            const QString path = dir.filePath(QString("p%1.bmp").arg(p));
            picture.save(path);
            window->Items<core::Tuw>()->Append(core::NewTuw(path.toStdString()));
        }
        tree.AddWindow(program, std::move(window));
    }
    core::Neir& Window() { return *node->Child(0).Child(0).Window(); }
};

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

void RenderPages(Screen& screen, platform::Bitmap& pages) {
    for (const auto& item : screen.Window().Items<core::Tuw>()->Items())
        static_cast<void>(render::PrepareTuwItem(*item, {kWidth, kHeight}, pages));
    benchmark::ClobberMemory();
}

void BM_RenderTwentyPages(benchmark::State& state) {
    EnsureApp();
    Screen screen;
    platform::Bitmap pages;
    RenderPages(screen, pages);  // warm-up, untimed
    for (auto _ : state) RenderPages(screen, pages);
}
BENCHMARK(BM_RenderTwentyPages)->Unit(benchmark::kMillisecond);

void Compile(Screen& screen, const compile::BuildOptions& options) {
    const auto result = compile::BuildOfflineFile(
        *screen.node,
        [] {
            compile::OfflineTarget target;
            target.sink = std::make_unique<encode::MemorySectorSink>();
            target.commit = [] { return true; };
            target.abandon = [] {};
            return target;
        },
        options, {});
    benchmark::DoNotOptimize(result.sectors);
}

void BM_CompileTwentyPages(benchmark::State& state) {
    EnsureApp();
    core::InitGlobals();
    Screen screen;
    compile::BuildOptions options;
    options.hooks = compile::StandardContentHooks([] { return QDateTime::currentDateTime(); });
    Compile(screen, options);  // warm-up, untimed
    for (auto _ : state) Compile(screen, options);
}
BENCHMARK(BM_CompileTwentyPages)->Unit(benchmark::kMillisecond);

}  // namespace


