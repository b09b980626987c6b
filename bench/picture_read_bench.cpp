// core::ReadPictureFile of a JPEG made of n tiny comment segments (FF FE 00 04
// 'a' 'b') between its start and end markers. Up to the limit the decoder
// reads them; past it the file is refused after one pass over its bytes, so
// 100,000 segments cost what the file's size does.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "core/file_io.h"
#include "core/jpeg_markers.h"

namespace {

QByteArray Comments(int64_t count) {
    QByteArray out("\xFF\xD8");
    for (int64_t i = 0; i < count; ++i)
        out += QByteArray(
            "\xFF\xFE\x00\x04"
            "ab",
            6);
    return out + QByteArray("\xFF\xD9");
}

void BM_JpegOfCommentSegments(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("c.jpg").toStdString();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(Comments(state.range(0)));
    file.close();
    for (auto _ : state) {
        auto read = core::ReadPictureFile(path);
        benchmark::DoNotOptimize(read);
    }
    state.counters["refused"] = state.range(0) > core::kMaxKeptJpegSegments ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_JpegOfCommentSegments)
    ->Arg(1000)
    ->Arg(core::kMaxKeptJpegSegments)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
