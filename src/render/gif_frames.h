#pragma once
// The frames of an animation item's GIF, written once as 24-bit BMP files
// "gif/<stem>-<n>.bmp" in the data folder, for the player and the offline
// compiler to load. A note kept with the frames ("gif/<stem>.source") records
// the GIF they were taken from (size, time and a hash of its bytes), so a GIF
// replaced under the same name is extracted again, also after a restart.

#include <filesystem>
#include <optional>
#include <string>

#include "core/content_records.h"
#include "core/play_store.h"
#include "core/result.h"
#include "platform/bitmap.h"

namespace render {

// The frame file `frame` of `stem` in `folder`; nullopt when the stem would
// leave the folder (empty, ".", ".." or holding a separator).
std::optional<std::filesystem::path> GifFrameFile(const std::filesystem::path& folder,
                                                  const std::string& stem, int frame);

// The frame file `framePath`, taken from the GIF `gifPath`, as a bitmap. A
// frame there is no room for says so naming the GIF, the file the user has;
// any other failure names the frame file and why.
core::Result<platform::Bitmap> ReadGifFrame(const std::filesystem::path& framePath,
                                            const std::string& gifPath);

struct GifExtraction {
    int frameCount = 0;
    int framesWritten = 0;
    std::optional<std::string> message;  // why the GIF gave no frames
};

// Writes the frames of `gifPath` under `stem` into `folder`, as the GIF shows
// them (each frame composed over the earlier ones, transparent pixels black).
// A GIF that cannot be read, or bytes that are no GIF, give no frames and
// say so with the file and the reason.
// Frame files of an unchanged GIF are not written again. A GIF whose frames
// would decode past the bounds of CheckGifBounds gives no frames, writes
// nothing and says why. A frame file that cannot be written stops the
// extraction: no frames, and the message names that file and the reason, as
// the files under those names may still hold an earlier GIF's frames.
GifExtraction ExtractGifFramesInto(const std::filesystem::path& folder, const std::string& gifPath,
                                   const std::string& stem);

// Extracts the item's frames into "gif" in the data folder once: marks the
// item's play state `extracted` and puts the count of frames into its
// `frameCount` (both left as they are when the item was extracted before). A
// GIF that gives no frames gives 0 and one message naming the file; the
// player counts it as played.
void ExtractGifFrames(const core::Dongh& item, core::ItemPlay& state);

// Extracts the item's frames from its GIF as the file is now, whether or not
// the item was extracted before (frame files of an unchanged GIF are kept):
// marks `state` extracted with the count of frames. A GIF that gives no frames,
// or whose frames cannot all be written, fails with the reason and leaves
// `state` as it was.
core::Result<void> ExtractCurrentGifFrames(const core::Dongh& item, core::ItemPlay& state);

}  // namespace render
