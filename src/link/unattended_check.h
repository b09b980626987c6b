#pragma once
// The unattended mode's check: another program writes one bitmap per screen,
// "<screen name>.bmp", into the mode's folder; every tick looks at the next
// screen's file and says what to do when it changed. One last-write time is
// kept per screen, so an unchanged file is never sent again, and a file is
// taken only once it decodes: a half-written one waits for the screen's next
// turn, its label naming the file and why it was not taken (the one picture
// reader's words: not a picture, too large, too many pixels). The caller
// sends (a frame for the desktop modes, the project for the offline modes)
// and shows the label.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace cardlink {

inline constexpr char kUnattendedFileMissing[] = "指定的文件不存在!";
inline constexpr char kUnattendedNothingNew[] = "没有新内容!";
inline constexpr char kUnattendedSending[] = "正在发送";
inline constexpr char kUnattendedWrongMode[] = "卡模式不正确!";

// What the check needs of a screen.
struct UnattendedScreen {
    std::string name;  // Name
    std::string mode;  // MS
    int width = 0;     // w
    int height = 0;    // h
};

enum class UnattendedAction {
    None,         // nothing to send
    SendFrame,    // a desktop mode: the bitmap as one synchronous frame
    SendProgram,  // an offline mode: the project again through the send command
};

struct UnattendedTick {
    size_t screen = 0;                 // the screen examined
    std::optional<std::string> label;  // Label1's new text; none leaves it
    UnattendedAction action = UnattendedAction::None;
    platform::Bitmap bitmap;  // SendFrame: the file on a black picture of the screen's size
};

// A file's last-write time; none when it cannot be read. Injected by tests.
using LastWriteTime =
    std::function<std::optional<std::filesystem::file_time_type>(const std::filesystem::path&)>;
std::optional<std::filesystem::file_time_type> FileLastWriteTime(const std::filesystem::path& path);

class UnattendedCheck {
  public:
    explicit UnattendedCheck(std::filesystem::path folder,
                             LastWriteTime lastWrite = FileLastWriteTime);

    // Moves to the next screen (the first tick after the start examines the
    // second) and checks its file.
    UnattendedTick Tick(const std::vector<UnattendedScreen>& screens);

    // The mode starts again from the first screen; the times are kept.
    void Restart() { cursor_ = 0; }

  private:
    UnattendedTick Check(const UnattendedScreen& screen, size_t index);

    std::filesystem::path folder_;
    LastWriteTime lastWrite_;
    size_t cursor_ = 0;
    std::map<std::string, std::filesystem::file_time_type> seen_;  // per screen name
};

// The screen's file "<name>.bmp" in `folder`, or none when the name would
// leave the folder ("..", "/", "\", an absolute or empty name).
std::optional<std::filesystem::path> UnattendedBitmapPath(const std::filesystem::path& folder,
                                                          const std::string& screenName);

// A bitmap put at (0, 0) on a black picture of width x height: cut or padded.
platform::Bitmap FitToScreen(const QImage& image, int width, int height);

}  // namespace cardlink
