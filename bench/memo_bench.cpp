// A key typed into the memo of a 128 x 32 single-line window ("左移") that
// holds 1,000, 10,000 or 200,000 characters, in the main window as the
// program builds it: the time the GUI thread is held by one key (its press
// and release, the memo's change handler and the events they leave). The
// strip is drawn once the keys pause; counter drawn_ms is that drawing, timed
// once after the keys, on the new screen's card of 2000 KB (nothing compares
// the text with it), and counter messages the messages it showed (none).
// Goal: a key under 100 ms at 10,000 characters.
// The same key and one blink of the caret (the caret's rectangle drawn
// again) with a million characters in one line, in the single-line memo and
// in the static text window's memo, which does not wrap its lines. Goal: a
// blink of a millisecond or less at any length, so an idle program with a long
// text in a memo uses no processor, and a key within a frame (the memo holds
// a long line in pieces, so a key lays out one piece).
// A key while the strip of a million characters is being drawn (the keys
// paused, the drawing begun, then one more key): the GUI thread's time for
// that key, the drawing going on apart from it; counter drawing says in how
// many of the keys it still ran (1: all). Goal: a key within a frame (16 ms)
// whatever is being drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "core/globals.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "ui/forms.h"
#include "ui/single_line_panel.h"
#include "ui/static_text_panel.h"
#include "ui/tform1.h"
#include "ui/window_picture_listener.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_memo";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

QString TextOf(int chars) {
    const QString pattern = QString::fromUtf8("LED显示屏 news 0123456789, 今日新闻。");
    QString text;
    while (text.size() < chars) text += pattern;
    text.truncate(chars);
    return text;
}

void Key(QWidget& target, char letter) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (letter - 'a'), Qt::NoModifier,
                    QString(QChar(letter)));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (letter - 'a'), Qt::NoModifier,
                      QString(QChar(letter)));
    QApplication::sendEvent(&target, &press);
    QApplication::sendEvent(&target, &release);
}

// The main window with one window of `command` selected, its text in `memo`
// (caret at the end, the window drawn), for `run` to time.
template <class Run>
void WithMemo(benchmark::State& state, core::WindowCommand command,
              ui::ShapedMemo& (*memoOf)(ui::TForm1&), const Run& run) {
    App();
    QTemporaryDir dir;
    core::InitGlobals();
    platform::SetAppDirForTesting(dir.path().toStdString());
    platform::ScopedScriptedDialogs dialogs;
    {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        ui::Forms forms(options);
        ui::TForm1& main = forms.Main();
        main.show();
        core::ProjectDocument& document = core::ProgramDocument();
        const auto select = [&](core::DocumentNode& node) {
            main.tree.TreeView1.setCurrentIndex(main.tree.IndexOf(&node));
        };
        if (document.Empty()) main.N22Click();
        select(document.Screen(0));
        main.N11Click();
        select(document.Screen(0).Child(0));
        main.AddWindowClick(command);
        core::DocumentNode& window = *document.Selected();
        document.Edit(window, core::fields::kGeometry, [](core::DocumentNode& node) {
            node.Window()->w = 128;
            node.Window()->h = 32;
        });
        ui::ShapedMemo& memo = memoOf(main);
        memo.setPlainText(TextOf(static_cast<int>(state.range(0))));
        memo.moveCursor(QTextCursor::End);
        main.windowPictures.DrawDeferredNow();
        memo.viewport()->grab();
        QApplication::processEvents();
        const size_t shown = dialogs->messages.size();
        run(state, main, memo);
        state.counters["messages"] = static_cast<double>(dialogs->messages.size() - shown);
        document.Clear();
    }
    platform::SetAppDirForTesting({});
}

ui::ShapedMemo& SingleLineMemo(ui::TForm1& main) {
    return main.singleLinePanel->Memo1;
}

ui::ShapedMemo& StaticTextMemo(ui::TForm1& main) {
    return main.staticTextPanel->Memo2;
}

void TypeKeys(benchmark::State& state, ui::TForm1& main, QPlainTextEdit& memo) {
    for (auto _ : state) {
        Key(memo, 'x');
        QApplication::processEvents();
    }
    QElapsedTimer drawing;
    drawing.start();
    main.windowPictures.DrawDeferredNow();
    state.counters["drawn_ms"] = static_cast<double>(drawing.nsecsElapsed()) / 1e6;
}

// Each round: a key, the pause that begins the drawing of the text, then the
// key timed while that drawing runs.
void TypeWhileDrawing(benchmark::State& state, ui::TForm1& main, QPlainTextEdit& memo) {
    ui::WindowPictureListener& pictures = main.windowPictures;
    int drawing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Key(memo, 'x');
        pictures.Timer2.stop();
        pictures.Timer2Timer();
        state.ResumeTiming();
        drawing += pictures.DrawingApart() ? 1 : 0;
        Key(memo, 'y');
        QApplication::processEvents();
    }
    state.counters["drawing"] =
        static_cast<double>(drawing) / static_cast<double>(state.iterations());
    while (pictures.DrawingApart()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One blink of the caret: the memo draws the caret's rectangle again.
void BlinkCaret(benchmark::State& state, ui::TForm1& /*main*/, QPlainTextEdit& memo) {
    for (auto _ : state) benchmark::DoNotOptimize(memo.viewport()->grab(memo.cursorRect()));
}

void BM_MemoKey(benchmark::State& state) {
    WithMemo(state, core::WindowCommand::SingleLineText, SingleLineMemo, TypeKeys);
}

void BM_StaticMemoKey(benchmark::State& state) {
    WithMemo(state, core::WindowCommand::StaticText, StaticTextMemo, TypeKeys);
}

void BM_MemoKeyWhileDrawing(benchmark::State& state) {
    WithMemo(state, core::WindowCommand::SingleLineText, SingleLineMemo, TypeWhileDrawing);
}

void BM_MemoBlink(benchmark::State& state) {
    WithMemo(state, core::WindowCommand::SingleLineText, SingleLineMemo, BlinkCaret);
}

void BM_StaticMemoBlink(benchmark::State& state) {
    WithMemo(state, core::WindowCommand::StaticText, StaticTextMemo, BlinkCaret);
}

BENCHMARK(BM_MemoKey)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticMemoKey)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoKeyWhileDrawing)->Arg(1'000'000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoBlink)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticMemoBlink)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
