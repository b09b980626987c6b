// Project load: reading an XML project of 20 full projects (320 windows) into
// records, and into a document tree.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/project_xml_file.h"
#include "core/project_xml_reader.h"
#include "full_project.h"
#include "platform/app_dir.h"

namespace {

// The temporary folder is also made the application folder, and it must outlive every read, so it
// lives as long as the file's path does.
struct SavedProject {
    QTemporaryDir dir;
    std::string path;

    SavedProject() {
        platform::SetAppDirForTesting(dir.path().toStdString());
        core::DocumentTree tree;
        for (int i = 0; i < 20; ++i) core::testing::BuildFullProject(tree);
        path = dir.filePath("bench.qm").toStdString();
        // A failed write throws, so the benchmarks never run on a missing file.
        if (auto written = core::WriteProjectXmlFile(tree, path); !written.ok())
            throw std::runtime_error(written.failure().message);
    }
};

// The function-local static writes the file on the first call only, and both benchmarks share it.
SavedProject& Saved() {
    static SavedProject saved;
    return saved;
}

void BM_ReadProjectXml(benchmark::State& state) {
    QFile file(QString::fromStdString(Saved().path));
    file.open(QIODevice::ReadOnly);
    // The file is read once, outside the timed loop, so only the parsing into records is measured.
    const QByteArray bytes = file.readAll();
    for (auto _ : state) benchmark::DoNotOptimize(core::ReadProjectXml(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadProjectXml);

void BM_LoadProjectFile(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh document each iteration, so the time covers both the file's read and the
        // building of the tree.
        core::ProjectDocument document;
        benchmark::DoNotOptimize(core::LoadProjectFile(document, Saved().path));
    }
}
BENCHMARK(BM_LoadProjectFile);

}  // namespace
