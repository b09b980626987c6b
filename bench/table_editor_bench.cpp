// The table editor on a new table of 12 x 6 with a text in every cell, in a
// table window of 128 x 64: the time the GUI thread is held by a row count
// confirmed in 行数 (the grid laid out and painted again after it), and,
// counters: border_ms, a border colour chosen (every data cell gets a border
// of its own and the pages are drawn again); bordered_resize_ms, one row
// fewer confirmed on that table; close_ms, the close that saves the table and
// draws its pages into the window. Arguments: the rows, the columns. Goal: 1000 rows in well
// under a second, the close too.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/new_window.h"
#include "core/picture_store.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "render/table_text.h"
#include "tabledoc/grid_members.h"
#include "ui/tform4.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_table_editor";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    return app;
}

// Lays out and paints what the change left.
void Settle(QWidget& form) {
    QApplication::processEvents();
    form.repaint();
    QApplication::processEvents();
}

void BM_TableSizeAndClose(benchmark::State& state) {
    App();
    QTemporaryDir dir;
    core::InitGlobals();
    platform::SetAppDirForTesting(dir.path().toStdString());
    platform::ScopedScriptedDialogs dialogs;
    const std::string rows = std::to_string(state.range(0));
    const std::string columns = std::to_string(state.range(1));
    double closeMs = 0;
    double borderMs = 0;
    double resizeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        core::ProjectDocument tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        auto record = core::NewWindow(core::WindowCommand::Table, *screen.Screen());
        record->w = 128;
        record->h = 64;
        core::DocumentNode& window = tree.AddWindow(program, std::move(record));
        core::PlacePreviewImage(tree.Pictures(), *window.Window(), window.Id());
        std::filesystem::create_directories(dir.filePath("rtf").toStdString());
        const std::string path = dir.filePath("rtf/bench.biaog").toStdString();
        std::filesystem::remove(path);
        core::Biaog& item = window.Window()->Items<core::Biaog>()->Append(core::NewBiaog(path));
        ui::TForm4 form(tree);
        form.OpenForItem(window.Id(), item, true);
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 6; ++c)
                render::SetCellTextUtf8(*form.Table(), r, c, std::to_string(r * 10 + c));
        form.DeZeDU_bak1.Refresh();
        Settle(form);
        state.ResumeTiming();

        form.Edit3.setText(QString::fromStdString(columns));
        emit form.Edit3.editingFinished();
        form.Edit2.setText(QString::fromStdString(rows));
        emit form.Edit2.editingFinished();
        Settle(form);

        state.PauseTiming();
        // Every cell gets a border of its own, as a border list gives it.
        QElapsedTimer bordering;
        bordering.start();
        form.ComboBox5.setCurrentText("红");
        emit form.ComboBox5.textActivated("红");
        Settle(form);
        borderMs = static_cast<double>(bordering.nsecsElapsed()) / 1e6;
        QElapsedTimer resizing;
        resizing.start();
        form.Edit2.setText(QString::number(state.range(0) - 1));
        emit form.Edit2.editingFinished();
        Settle(form);
        resizeMs = static_cast<double>(resizing.nsecsElapsed()) / 1e6;
        QElapsedTimer closing;
        closing.start();
        form.close();
        closeMs = static_cast<double>(closing.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["border_ms"] = borderMs;
    state.counters["bordered_resize_ms"] = resizeMs;
    state.counters["close_ms"] = closeMs;
    state.counters["messages"] = static_cast<double>(dialogs->messages.size());
    platform::SetAppDirForTesting({});
}
BENCHMARK(BM_TableSizeAndClose)
    ->Args({500, 6})
    ->Args({1000, 6})
    ->Args({1000, 88})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
