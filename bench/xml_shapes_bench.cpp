// Reading an XML project of each shape that costs the reader most for its
// size, at 4 and 16 MB: the time should grow with the size (16 MB about four
// times 4 MB), and the memory stay within a small multiple of it.
// MB_per_s is the megabytes read in a second of CPU, and peak_rss_MB the process's peak after it
// (the sizes run small to large, so each reading's own peak is the figure past the one before).
//
//   Doctype            an internal subset of <!ATTLIST> declarations: refused by
//                      the shape scan, before the parser reads it
//   Comment            one comment inside an item: refused past kMaxXmlRunChars
//   Comments           comments of 1 KB inside an item
//   Instructions       processing instructions of 64 bytes inside an item
//   CrowdedTags        tags of kMaxXmlAttributes attributes below an item
//   IndentedItems      picture items, each on a line of its own indented by 8
//                      blanks (accepted up to the project's count of items)
//
// Figures on the shared 8-core machine under load (RelWithDebInfo), CPU for
// one reading at 4 MB and 16 MB, and the ratio (4 would be linear):
//   Doctype         2.3 ms    22 ms   9.6  (refused by the scan: the text decoded
//                                           and looked at, past the caches at 16 MB)
//   Comment         8.5 ms    54 ms   6.4  (refused by the scan, likewise)
//   Comments         26 ms   113 ms   4.3
//   Instructions     37 ms   171 ms   4.6
//   CrowdedTags     230 ms   942 ms   4.1
//   IndentedItems   357 ms   519 ms   (16 MB holds no more than the 65,536 items
//                                      of 5.9 MB: 1.5 for 1.5 times the size)
// Peak RSS after the 16 MB readings 112 MB; after IndentedItems 926 MB, the
// 65,536 item records the reading makes. Before: a 16 MB comment took 885 ms
// (its pieces read again from its start), tags of 1000 attributes 3.5 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

#include "core/document_limits.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_reader.h"
#include "core/project_xml_writer.h"

namespace {

// A written project of one picture-text window of `items` items.
QByteArray Project(int items) {
    core::ProjectDocument document;
    core::Scrn screen = core::NewScreen();
    core::DocumentNode& screenNode = document.AddScreen(std::move(screen));
    core::DocumentNode& program = document.AddProgram(screenNode, core::NewProgram());
    auto window = core::NewWindow(core::WindowCommand::PictureText, *screenNode.Screen());
    for (int i = 0; i < items; ++i)
        window->Items<core::Tuw>()->Append(std::make_unique<core::Tuw>(core::NewTuw("a.jpg")));
    document.AddWindow(program, std::move(window));
    return core::WriteProjectXml(document.Tree()).value();
}

// `inner` inside the first item of a written project.
QByteArray InsideItem(const QByteArray& inner) {
    QByteArray xml = Project(1);
    const qsizetype item = xml.indexOf("<图文");
    const qsizetype end = xml.indexOf("/>", item);
    return xml.replace(end, 2, ">" + inner + "</图文>");
}

// `part(k)` for k = 0, 1, ... until `bytes` are made.
QByteArray Filled(qsizetype bytes, const std::function<QByteArray(int)>& part) {
    QByteArray out;
    out.reserve(bytes + 1024);
    for (int k = 0; out.size() < bytes; ++k) out += part(k);
    return out;
}

QByteArray Doctype(qsizetype bytes) {
    const QByteArray subset = Filled(bytes, [](int k) {
        return "<!ATTLIST 显示屏 a" + QByteArray::number(k) + " CDATA \"x\">\n";
    });
    QByteArray xml = Project(1);
    const qsizetype root = xml.indexOf("<Halvorin");
    return xml.insert(root, "<!DOCTYPE Halvorin数据文件 [\n" + subset + "]>\n");
}

QByteArray Comment(qsizetype bytes) {
    return InsideItem("<!--" + QByteArray(bytes, 'c') + "-->");
}

QByteArray Comments(qsizetype bytes) {
    return InsideItem(Filled(bytes, [](int) { return "<!--" + QByteArray(1017, 'c') + "-->"; }));
}

QByteArray Instructions(qsizetype bytes) {
    return InsideItem(Filled(bytes, [](int) { return "<?pi " + QByteArray(57, 'p') + "?>"; }));
}

QByteArray CrowdedTags(qsizetype bytes) {
    QByteArray tag = "<a";
    for (int i = 0; i < core::kMaxXmlAttributes; ++i) tag += " b" + QByteArray::number(i) + "=\"\"";
    tag += "/>";
    return InsideItem(Filled(bytes, [&](int) { return tag; }));
}

QByteArray IndentedItems(qsizetype bytes) {
    const QByteArray one = Project(1);
    const qsizetype start = one.indexOf("<图文");
    const QByteArray item = one.mid(start, one.indexOf("/>", start) + 2 - start);
    const auto count =
        static_cast<int>(std::min<qsizetype>(bytes / (item.size() + 9), core::kMaxProjectItems));
    QByteArray xml = Project(1);
    const qsizetype at = xml.indexOf("<图文");
    const QByteArray indented = "\n        " + item;
    return xml.replace(at, item.size(), indented.repeated(count));
}

void Read(benchmark::State& state, QByteArray (*make)(qsizetype)) {
    const QByteArray bytes = make(static_cast<qsizetype>(state.range(0)) << 20);
    for (auto _ : state) {
        auto read = core::ReadProjectXml(bytes);
        benchmark::DoNotOptimize(read);
    }
    const double megabytes = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["MB"] = megabytes;
    state.counters["MB_per_s"] =
        benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReadXml(benchmark::State& state, QByteArray (*make)(qsizetype)) {
    Read(state, make);
}
BENCHMARK_CAPTURE(BM_ReadXml, Doctype, Doctype)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadXml, Comment, Comment)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadXml, Comments, Comments)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadXml, Instructions, Instructions)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadXml, CrowdedTags, CrowdedTags)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadXml, IndentedItems, IndentedItems)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);

}  // namespace
