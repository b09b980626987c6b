#pragma once
// Grid: the grid control's document side. It holds one table's model and
// saves it to, or opens it from, a table document file. The library shows no
// window: the program installs a handler for the one message an open shows.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tabledoc/grid_model.h"

namespace tabledoc {

// "文件格式不正确", shown with the caption "tip" when an open fails.
inline constexpr std::string_view kFormatMessage = "文件格式不正确";
inline constexpr std::string_view kFormatMessageCaption = "tip";

using MessageHandler = std::function<void(std::string_view text, std::string_view caption)>;

class Grid {
  public:
    Grid() = default;

    const GridModel& Model() const { return model_; }
    GridModel& Model() { return model_; }

    void SetMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }

    // Paths are UTF-8 file names; passwords the bytes of the grid's code page.
    int32_t GridSaveFile(const std::string& strFileName, const std::string& strPwd);
    int32_t GridOpenFile(const std::string& strFileName, const std::string& strPwd);
    // The open of a document already in memory.
    int32_t OpenBytes(std::string_view bytes, const std::string& strPwd);

    const std::string& DocumentPath() const { return documentPath_; }
    const std::string& DocumentPassword() const { return password_; }

  private:
    void ShowFormatMessage() const;
    int32_t Apply(std::string_view bytes, bool& failed);

    GridModel model_;
    std::string password_;
    std::string documentPath_;
    MessageHandler messageHandler_;
};

}  // namespace tabledoc
