// Opening a binary project of many programs, each with one picture-text window
// whose one item names the same picture file: the read, the check of every
// record and the writing out of every item file into "tuw". The time per
// program stays the same from 512 to 2048 programs.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>

#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/screen_records.h"
#include "platform/app_dir.h"

namespace {

struct SavedProject {
    QTemporaryDir dir;
    std::string path;

    explicit SavedProject(int programs) {
        platform::SetAppDirForTesting(dir.path().toStdString());
        const std::string picture = dir.filePath("base.bmp").toStdString();
        std::ofstream(picture) << "BM picture bytes";
        core::ProjectDocument document;
        core::Scrn screen = core::NewScreen();
        screen.w = screen.h = 0;
        core::DocumentNode& screenNode = document.AddScreen(screen);
        for (int k = 0; k < programs; ++k) {
            core::DocumentNode& program = document.AddProgram(screenNode, core::NewProgram());
            auto window = core::NewWindow(core::WindowCommand::PictureText, screen);
            window->w = window->h = 0;
            window->Items<core::Tuw>()->Append(std::make_unique<core::Tuw>(core::NewTuw(picture)));
            document.AddWindow(program, std::move(window));
        }
        path = dir.filePath("bench.qm").toStdString();
        if (const auto saved = core::SaveBinaryProject(path, document.Tree()); !saved.ok)
            throw std::runtime_error(saved.message);
    }
};

const SavedProject& Saved(int programs) {
    static std::map<int, std::unique_ptr<SavedProject>> saved;
    auto& project = saved[programs];
    if (!project) project = std::make_unique<SavedProject>(programs);
    return *project;
}

void BM_OpenBinaryProject(benchmark::State& state) {
    const auto programs = static_cast<int>(state.range(0));
    const SavedProject& saved = Saved(programs);
    platform::SetAppDirForTesting(saved.dir.path().toStdString());
    for (auto _ : state) {
        core::ProjectDocument document;
        if (auto opened = core::OpenProjectFile(document, saved.path, core::OpenMode::Replace);
            !opened.ok())
            state.SkipWithError(opened.failure().message.c_str());
        state.PauseTiming();
        // Every open writes its item files into an empty folder.
        std::error_code ec;
        std::filesystem::remove_all(platform::DataDir() / "tuw", ec);
        state.ResumeTiming();
    }
    state.SetComplexityN(programs);
}
BENCHMARK(BM_OpenBinaryProject)
    ->Arg(512)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
