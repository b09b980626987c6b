#include "render/gif_frames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <new>

#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/picture_bitmap.h"
#include "core/picture_decoder.h"
#include "core/project_binary_names.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "platform/files/file_messages.h"
#include "platform/picture_conversion.h"
#include "render/gif_bounds.h"

namespace render {

namespace {

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// What identifies the GIF the frames were taken from.
QByteArray SourceNote(const QFileInfo& info, const QByteArray& bytes) {
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' + hash + '\n';
}

QByteArray StoredNote(const std::filesystem::path& notePath) {
    QFile file(PathText(notePath));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(1024);
}

// An extraction that takes no frame, and says why.
GifExtraction Stopped(GifExtraction result, const core::Failure& why) {
    result.frameCount = 0;
    result.message = why.message;
    return result;
}

// Writes frame `image` of the GIF `gifPath` to `path`. The writer's buffers
// may find no room where the frame itself did: that is said naming the GIF,
// and the frame file is left unmade.
core::Result<void> WriteBmp(const std::filesystem::path& path, const QImage& image,
                            const std::string& gifPath) {
    try {
        auto written = core::WriteImageFile(path.string(), image, "bmp", core::Sync::Flushed);
        if (!written.ok()) return written.failure();
    } catch (const std::bad_alloc&) {
        return core::PictureOutOfMemoryError(gifPath);
    }
    return core::Done();
}

// Frames about to be written for another GIF: the note of the earlier one
// goes first, so that frames half replaced are never taken for that GIF's
// should it come back.
core::Result<void> ForgetSource(const std::filesystem::path& notePath) {
    std::error_code error;
    std::filesystem::remove(notePath, error);
    if (!error) return core::Done();
    return core::WriteError(notePath.string(), platform::ErrnoReason(error.value()));
}

constexpr const char* kNotAGif = "不是 GIF 动画";

std::string NoFramesMessage(const std::string& gifPath) {
    return "动画文件没有可显示的帧：" + gifPath;
}

}  // namespace

std::optional<std::filesystem::path> GifFrameFile(const std::filesystem::path& folder,
                                                  const std::string& stem, int frame) {
    if (!core::binary::IsPlainFileName(stem)) return std::nullopt;
    return folder / (stem + "-" + std::to_string(frame) + ".bmp");
}

core::Result<platform::Bitmap> ReadGifFrame(const std::filesystem::path& framePath,
                                            const std::string& gifPath) {
    auto frame = core::ReadPictureBitmap(framePath.string(), "bmp");
    if (!frame.ok() &&
        frame.failure().message == core::PictureOutOfMemoryError(framePath.string()).message)
        return core::PictureOutOfMemoryError(gifPath);
    return frame;
}

GifExtraction ExtractGifFramesInto(const std::filesystem::path& folder, const std::string& gifPath,
                                   const std::string& stem) {
    GifExtraction result;
    if (!core::binary::IsPlainFileName(stem)) {
        result.message = "动画帧文件名无效：" + stem;
        return result;
    }
    // Missing, unreadable, too large: the file and the system's reason.
    auto read = core::ReadWholeFile(gifPath, core::kMaxGifFileBytes);
    if (!read.ok()) {
        result.message = read.failure().message;
        return result;
    }
    const QByteArray bytes = read.value();
    // Checked from the descriptors before any frame is decoded or written.
    if (auto bounds = CheckGifBounds(bytes, gifPath); !bounds.ok()) {
        result.message = bounds.failure().message;
        return result;
    }
    // Within the bounds, so what cannot be measured is no GIF at all.
    if (!MayDecodeGif(bytes)) {
        result.message = platform::FileErrorMessage(platform::FileAction::Open, gifPath, kNotAGif);
        return result;
    }
    const std::filesystem::path notePath = folder / (stem + ".source");
    const QByteArray note = SourceNote(QFileInfo(QString::fromStdString(gifPath)), bytes);
    const bool unchanged = StoredNote(notePath) == note;

    if (!unchanged)
        if (auto forgotten = ForgetSource(notePath); !forgotten.ok()) {
            result.message = forgotten.failure().message;
            return result;
        }

    // Frames within the bounds decode as any picture within the budget does.
    core::PictureDecoder decoder(bytes, "gif");
    const int32_t measured = DecodableGifFrames(bytes);
    QImage frame;
    while (result.frameCount < measured && decoder.ReadFrame(frame)) {
        const auto path = *GifFrameFile(folder, stem, result.frameCount);
        ++result.frameCount;
        std::error_code ec;
        if (unchanged && std::filesystem::exists(path, ec)) continue;
        // A frame left as it was would show the earlier GIF's picture: the
        // extraction stops at the first frame that cannot be made or written.
        // A frame as the GIF shows it, on black where it is transparent.
        const QImage composed = platform::OnBlackHere(frame);
        if (composed.isNull()) return Stopped(result, core::PictureOutOfMemoryError(gifPath));
        if (auto written = WriteBmp(path, composed, gifPath); !written.ok())
            return Stopped(result, written.failure());
        ++result.framesWritten;
    }
    // Frames left out for lack of memory would play a part of the GIF as
    // the whole: none are taken, and why is said.
    if (decoder.OutOfMemory()) return Stopped(result, core::PictureOutOfMemoryError(gifPath));
    if (result.frameCount == 0) {
        result.message = NoFramesMessage(gifPath);
        return result;
    }
    // The note goes last: frames half written are written again next time.
    // A note that cannot be written only means the frames are made again.
    // Made again when missing, like the frames: written without the syncs.
    if (!unchanged) {
        const auto written = core::WriteFileAtomically(
            notePath.string(), [&note](QIODevice& file) { return file.write(note) == note.size(); },
            core::Sync::Flushed);
        static_cast<void>(written.ok());
    }
    return result;
}

void ExtractGifFrames(const core::Dongh& item, core::ItemPlay& state) {
    if (state.extracted != 0) return;
    const GifExtraction result =
        ExtractGifFramesInto(platform::WorkFolder("gif"), item.name, item.bianh);
    state.frameCount = result.frameCount;
    state.extracted = 1;
    if (result.message) platform::ShowMessage(*result.message);
}

core::Result<void> ExtractCurrentGifFrames(const core::Dongh& item, core::ItemPlay& state) {
    const GifExtraction result =
        ExtractGifFramesInto(platform::WorkFolder("gif"), item.name, item.bianh);
    if (result.message) return core::Failure{*result.message};
    state.frameCount = result.frameCount;
    state.extracted = 1;
    return core::Done();
}

}  // namespace render
