// Opening project files crafted to cost what their size allows: a sound
// binary project followed by 768 MB of zeros (sparse), the first bytes of a
// binary project followed by 768 MB, and an XML project whose screen element
// carries 300,000 more attributes. Each is refused; the time is what the
// refusal takes, and peak_rss_MB the process's peak memory after it.
//
// Figures on the shared 8-core machine under load (RelWithDebInfo), per refusal:
//   BM_TrailingZeros      (sound project + 768 MB)     0.15 ms, peak RSS 25 MB
//   BM_StartThenZeros     (10 bytes + 768 MB)          0.13 ms, peak RSS 25 MB
//   BM_CrowdedElement     (300,000 attributes, 4.9 MB)  6.2 ms
// (before: the zeros were read whole, 791 MB and seconds; the 300,000
// attributes took the XML reader 88 s.)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <stdexcept>

#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_xml_writer.h"
#include "platform/app_dir.h"

namespace {

constexpr uintmax_t kTrailing = uintmax_t{768} << 20;

struct Files {
    QTemporaryDir dir;
    std::string trailing, start, crowded;

    Files() {
        platform::SetAppDirForTesting(dir.path().toStdString());
        core::DocumentTree tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        tree.AddWindow(program, core::NewWindow(core::WindowCommand::Countdown, *screen.Screen()));
        trailing = dir.filePath("trailing.qm").toStdString();
        if (!core::SaveBinaryProject(trailing, tree).ok) throw std::runtime_error("save");
        start = dir.filePath("start.qm").toStdString();
        std::filesystem::copy_file(trailing, start);
        std::filesystem::resize_file(start, 10);
        // Sparse: the zeros cost no disk.
        std::filesystem::resize_file(start, 10 + kTrailing);
        std::filesystem::resize_file(trailing, std::filesystem::file_size(trailing) + kTrailing);

        std::string warnings;
        QByteArray xml = core::WriteProjectXml(tree, warnings).value();
        QByteArray extra;
        for (int i = 0; i < 300000; ++i) extra += " x" + QByteArray::number(i) + "=\"1\"";
        xml.insert(xml.indexOf(" ", xml.indexOf("<显示屏")), extra);
        crowded = dir.filePath("crowded.qm").toStdString();
        QFile file(QString::fromStdString(crowded));
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            throw std::runtime_error("write");
    }
};

Files& Made() {
    static Files files;
    return files;
}

void Refuse(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto checked = core::CheckProjectFile(path);
        if (checked.ok()) state.SkipWithError("the file was accepted");
        benchmark::DoNotOptimize(checked);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_TrailingZeros(benchmark::State& state) {
    Refuse(state, Made().trailing);
}
BENCHMARK(BM_TrailingZeros)->Unit(benchmark::kMillisecond);

void BM_StartThenZeros(benchmark::State& state) {
    Refuse(state, Made().start);
}
BENCHMARK(BM_StartThenZeros)->Unit(benchmark::kMillisecond);

void BM_CrowdedElement(benchmark::State& state) {
    Refuse(state, Made().crowded);
}
BENCHMARK(BM_CrowdedElement)->Unit(benchmark::kMillisecond);

}  // namespace
