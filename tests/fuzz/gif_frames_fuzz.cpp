// Fuzz target of the animation readers: any bytes as a GIF file are measured,
// checked against the frame budget and, when they pass, split into frame
// files and drawn frame by frame. The extraction gives frames or says why not, never both nor neither;
// it writes no more frames than the GIF's descriptors, none larger than
// measured and no more pixels in all than measured; a refused GIF writes
// nothing; a second extraction of the unchanged GIF finds the same frames and
// writes none again; drawing shows as many frames as were extracted.
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/document_limits.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "platform/bitmap.h"
#include "render/gif_bounds.h"
#include "render/gif_drawing.h"
#include "render/gif_frames.h"

namespace {

using fuzzcheck::Check;

constexpr char kStem[] = "F";

// The frames on disk: no other file than frames 0 .. count-1 and the note,
// each frame within the measured sides; their pixels in all.
int64_t FramePixels(const std::filesystem::path& folder, int count, int32_t largestSide) {
    int64_t pixels = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == std::string(kStem) + ".source") continue;
        ++files;
    }
    Check(files == count);
    for (int frame = 0; frame < count; ++frame) {
        const auto path = render::GifFrameFile(folder, kStem, frame);
        Check(path.has_value() && std::filesystem::is_regular_file(*path));
        const QSize size = QImageReader(QString::fromStdString(path->string()), "bmp").size();
        Check(size.width() >= 1 && size.height() >= 1);
        Check(size.width() <= largestSide && size.height() <= largestSide);
        pixels += int64_t{size.width()} * size.height();
    }
    return pixels;
}

void CheckExtraction(const render::GifExtraction& result) {
    Check(result.message.has_value() == (result.frameCount == 0));
    Check(result.framesWritten >= 0 && result.framesWritten <= result.frameCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfiles::EnsureApplication();
    const std::string_view bytes = fuzzfiles::Bytes(data, size);
    const QByteArray gif = fuzzfiles::ByteArray(bytes);
    const std::filesystem::path gifPath = fuzzfiles::WriteFile("input.gif", bytes);
    const std::filesystem::path folder = fuzzfiles::Folder() / "frames";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
    Check(!ec);

    const auto extent = render::MeasureGif(gif);
    const auto bounds = render::CheckGifBounds(gif, gifPath.string());
    const render::GifExtraction first =
        render::ExtractGifFramesInto(folder, gifPath.string(), kStem);
    CheckExtraction(first);
    platform::Bitmap quickLook(8, 4);
    Check(render::DrawGifFramesStretched(gifPath.string(), quickLook) == first.frameCount);
    Check(render::MayDecodeGif(gif) == (extent && bounds.ok()));
    if (!bounds.ok()) {
        Check(!bounds.failure().message.empty() && first.message == bounds.failure().message);
        Check(std::filesystem::is_empty(folder));
        return 0;
    }
    if (!extent) {
        Check(first.frameCount == 0);  // not a GIF: no frames
        return 0;
    }
    Check(extent->largestSide <= render::kMaxGifFrameSide);
    Check(extent->decodedPixels <= core::kProjectPixelBudget);
    Check(first.frameCount <= extent->frames);
    Check(first.framesWritten == first.frameCount);
    Check(FramePixels(folder, first.frameCount, extent->largestSide) <= extent->decodedPixels);
    if (first.frameCount == 0) return 0;

    const render::GifExtraction again =
        render::ExtractGifFramesInto(folder, gifPath.string(), kStem);
    CheckExtraction(again);
    Check(again.frameCount == first.frameCount && again.framesWritten == 0);
    return 0;
}
