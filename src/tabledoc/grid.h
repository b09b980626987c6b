#pragma once
// Grid: the grid control's document side. It holds one table's model and
// saves it to, or opens it from, a table document file. The library shows no
// window: the program installs a handler for the one message an open shows.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/save_warning.h"
#include "tabledoc/grid_model.h"

namespace tabledoc {

// "文件格式不正确", shown with the caption "tip" when an open fails.
inline constexpr std::string_view kFormatMessage = "文件格式不正确";
inline constexpr std::string_view kFormatMessageCaption = "tip";

// The largest table document the grid opens. The format bounds nothing by
// itself (cell entries follow each other without a count, and every text
// carries a 32-bit length), and the grid's limits of 100000 rows by 10000
// columns leave 10^9 cells, so the bound is what a document costs the grid:
// the file is held while its table is built, and each cell entry (12 bytes
// and an empty record of 16) becomes a cell of the table of about 800 bytes,
// some 30 bytes of table for each byte of document. 32 MiB keeps the worst
// open near 1 GiB of memory; the program's own tables (a few hundred cells of
// short texts and their borders, some kilobytes each) stay far below it.
inline constexpr uint64_t kMaxDocumentBytes = uint64_t{32} << 20;

// "无法打开文件“<path>”：文件太大", shown with the caption "tip" instead of
// reading a file above kMaxDocumentBytes.
std::string TooLargeMessage(const std::string& path);

// The reason a document whose row or column count is above the grid's limits
// is refused, whatever its size: the table it asks for, not the file, is too
// large.
std::string CountAboveLimitReason();
// "无法打开文件“<path>”：" and that reason, shown with the caption "tip".
std::string CountAboveLimitMessage(const std::string& path);

using MessageHandler = std::function<void(std::string_view text, std::string_view caption)>;

// Why the last open or save of a file did not succeed, for a caller that words
// its own message about the file.
struct FileRefusal {
    enum class Kind {
        kNone,
        kNotRegularFile,  // a folder, FIFO, device or socket
        kManyHardLinks,   // a file with more than one name, which a save would split
        kSystem,          // `error` holds the system's errno
        kTooLarge,        // above kMaxDocumentBytes
        kCountAboveLimit, // asks for more rows or columns than the grid holds
        kNotADocument,    // read, but not a table document the grid opens
    };
    Kind kind = Kind::kNone;
    int error = 0;
};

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
    // Set by GridOpenFile; kNotADocument also after OpenBytes.
    const FileRefusal& LastOpenRefusal() const { return openRefusal_; }
    // Set by GridSaveFile: kTooLarge, or kNone for a failed write.
    const FileRefusal& LastSaveRefusal() const { return saveRefusal_; }
    // What the last GridSaveFile that succeeded still has to say; the caller
    // takes it before the next save.
    platform::SaveWarning TakeSaveWarning() { return std::move(saveWarning_); }
    const std::string& DocumentPassword() const { return password_; }

  private:
    void ShowFormatMessage() const;
    // `path` names the file in the message of a document too large; empty
    // for bytes of no file, which get the format message.
    int32_t Apply(std::string_view bytes, bool& failed, const std::string& path = {});

    GridModel model_;
    std::string password_;
    std::string documentPath_;
    MessageHandler messageHandler_;
    FileRefusal openRefusal_;
    FileRefusal saveRefusal_;
    platform::SaveWarning saveWarning_;
};

}  // namespace tabledoc
