/*
 * Decides, one screen per tick, whether that screen's bitmap in the folder should be sent. The
 * path is built only from names that stay inside the folder, and the file's last-write time is
 * compared with the one remembered for that screen name. A changed file in a desktop or offline
 * mode is decoded before its time is recorded. Because the time is stored only after a successful
 * decode, or for a wrong mode, a file that fails to decode is checked again on its next turn.
 */
#include "link/unattended_check.h"

#include <QPainter>

#include "core/file_io.h"

namespace cardlink {

namespace {

bool IsDesktopMode(const std::string& mode) {
    return mode == "同步+单色(桌面)" || mode == "同步+双色(桌面)";
}

bool IsProgramMode(const std::string& mode) {
    return mode == "脱机+单色" || mode == "脱机+双色";
}

}  // namespace

std::optional<std::filesystem::file_time_type> FileLastWriteTime(
    const std::filesystem::path& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

std::optional<std::filesystem::path> UnattendedBitmapPath(const std::filesystem::path& folder,
                                                          const std::string& screenName) {
    if (screenName.empty() || screenName == "." || screenName == ".." ||
        screenName.find_first_of("/\\") != std::string::npos ||
        std::filesystem::path(screenName).is_absolute())
        return std::nullopt;
    return folder / (screenName + ".bmp");  // names are UTF-8, as file names are
}

platform::Bitmap FitToScreen(const QImage& image, int width, int height) {
    platform::Bitmap bitmap(width, height);
    // Filled black first, so a picture smaller than the screen leaves the rest black; drawing at
    // (0, 0) crops a larger one.
    bitmap.Fill(0);
    QPainter painter(&bitmap.Image());
    painter.drawImage(0, 0, image);
    return bitmap;
}

UnattendedCheck::UnattendedCheck(std::filesystem::path folder, LastWriteTime lastWrite)
    : folder_(std::move(folder)), lastWrite_(std::move(lastWrite)) {}

UnattendedTick UnattendedCheck::Tick(const std::vector<UnattendedScreen>& screens) {
    if (screens.empty()) return {};
    // Advances before checking, so with three screens and the cursor at 0, ticks check index 1,
    // then 2, then 0.
    cursor_ = (cursor_ + 1) % screens.size();
    return Check(screens[cursor_], cursor_);
}

UnattendedTick UnattendedCheck::Check(const UnattendedScreen& screen, size_t index) {
    UnattendedTick tick;
    tick.screen = index;
    const auto path = UnattendedBitmapPath(folder_, screen.name);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) {
        tick.label = kUnattendedFileMissing;
        return tick;
    }
    const auto time = lastWrite_(*path);
    // No label is set, so the caller keeps the previous text.
    if (!time) return tick;  // held by its writer: tried again on the next turn
    const auto seen = seen_.find(screen.name);
    if (seen != seen_.end() && seen->second == *time) {
        tick.label = kUnattendedNothingNew;
        return tick;
    }
    const bool desktop = IsDesktopMode(screen.mode);
    if (!desktop && !IsProgramMode(screen.mode)) {
        // The time is recorded so that later turns report nothing new instead of the wrong mode
        // again, until the file changes.
        seen_[screen.name] = *time;
        tick.label = kUnattendedWrongMode;
        return tick;
    }
    auto read = core::ReadValidPicture(path->string(), "BMP");
    if (!read.ok()) {  // still being written, or no bitmap: not taken yet
        tick.label = read.failure().message;
        return tick;
    }
    const QImage image = std::move(read).value();
    seen_[screen.name] = *time;
    tick.label = kUnattendedSending + screen.name;
    tick.action = desktop ? UnattendedAction::SendFrame : UnattendedAction::SendProgram;
    if (desktop) tick.bitmap = FitToScreen(image, screen.width, screen.height);
    return tick;
}

}  // namespace cardlink
