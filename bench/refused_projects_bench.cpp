// Opening project files crafted to cost what their size allows: a sound
// binary project followed by 768 MB of zeros (sparse), the first bytes of a
// binary project followed by 768 MB, and an XML project whose screen element
// carries 300,000 more attributes. Each is refused; the time is what the
// refusal takes, and peak_rss_MB the process's peak memory after it.
//
// Three more are refused by what they ask of the XML reader itself: an
// encoding named through a reference ("UTF&#45;7") over a tag of 200,000
// attributes, 100,000 levels below an item each declaring a namespace, and
// 4,000,000 nested elements below an item (28 MB).
//
// Figures on the shared 8-core machine under load (RelWithDebInfo), per refusal:
//   BM_TrailingZeros      (sound project + 768 MB)     0.15 ms, peak RSS 25 MB
//   BM_StartThenZeros     (10 bytes + 768 MB)          0.13 ms, peak RSS 25 MB
//   BM_CrowdedElement     (300,000 attributes, 4.9 MB)  6.2 ms
// (before: the zeros were read whole, 791 MB and seconds; the 300,000
// attributes took the XML reader 88 s.)
//   BM_XmlReader/ReferenceNamedEncoding (200,000 attributes)  0.26 ms
//   BM_XmlReader/NamespaceLevels (100,000 levels, 2.7 MB)     25 ms
//   BM_XmlReader/NestedElements (4,000,000 levels, 28 MB)    560 ms
// The probe's `project read` of the same files (tests/scripts/hostile_projects.py),
// CPU and peak RSS: 0.02 s and 29 MB, 0.06 s and 33 MB, 0.53 s and 106 MB
// (before: read after 79-90 s; 4.2-9.2 s; 759-777 MB).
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

void Write(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("write");
}

// `inner` inside the first item of the written project `xml`.
QByteArray InsideItem(QByteArray xml, const QByteArray& inner) {
    const qsizetype item = xml.indexOf("<计时");
    const qsizetype end = xml.indexOf("/>", item);
    return xml.replace(end, 2, ">" + inner + "</计时>");
}

struct Files {
    QTemporaryDir dir;
    std::string trailing, start, crowded, referenced, namespaces, nested;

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

        QByteArray xml = core::WriteProjectXml(tree).value();
        QByteArray extra;
        for (int i = 0; i < 300000; ++i) extra += " x" + QByteArray::number(i) + "=\"1\"";
        xml.insert(xml.indexOf(" ", xml.indexOf("<显示屏")), extra);
        crowded = dir.filePath("crowded.qm").toStdString();
        Write(crowded, xml);

        QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF&#45;7\"?>\n+ADw-r+AD4-+ADw-s";
        for (int i = 0; i < 200000; ++i) utf7 += " a" + QByteArray::number(i) + "=+ACIAIg-";
        referenced = dir.filePath("referenced.qm").toStdString();
        Write(referenced, utf7 + "/+AD4-+ADw-/r+AD4-");

        const QByteArray sound = core::WriteProjectXml(tree).value();
        QByteArray levels;
        for (int i = 0; i < 100000; ++i)
            levels += "<p:a xmlns:n" + QByteArray::number(i) + "=\"urn:n\">";
        namespaces = dir.filePath("namespaces.qm").toStdString();
        Write(namespaces, InsideItem(sound, levels + QByteArray("</p:a>").repeated(100000)));
        nested = dir.filePath("nested.qm").toStdString();
        Write(nested, InsideItem(sound, QByteArray("<a>").repeated(4000000) +
                                            QByteArray("</a>").repeated(4000000)));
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

// The refusals of what the XML reader itself would be asked.
void BM_XmlReader(benchmark::State& state, std::string Files::*file) {
    Refuse(state, Made().*file);
}
BENCHMARK_CAPTURE(BM_XmlReader, ReferenceNamedEncoding, &Files::referenced)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XmlReader, NamespaceLevels, &Files::namespaces)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XmlReader, NestedElements, &Files::nested)->Unit(benchmark::kMillisecond);

}  // namespace
