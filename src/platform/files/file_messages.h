#pragma once
// Messages about files in the program's own words: what failed, the file's
// name and the system's reason, in the program's language whatever the
// locale says. Plain C++ without Qt, so that the table document library and
// the atomic writer word their failures as every other reader and writer.

#include <string>

namespace platform {

// What could not be done with a file.
enum class FileAction { Open, Create, Write, CreateFolder };

// 无法写入文件“<path>”：<reason> and the like.
std::string FileErrorMessage(FileAction action, const std::string& path, const std::string& reason);

// A save that could not make its file in the folder the file lives in (for
// a link, its target's folder): names the file and that folder.
std::string FolderCreateMessage(const std::string& path, const std::string& folder,
                                const std::string& reason);

// A save that counts whose folder could not be synced: the file holds the new
// bytes under its name, which a power cut might still undo.
std::string FolderNotSyncedWarning(const std::string& path, const std::string& reason);

// Reasons that are the program's own rather than the system's.
inline constexpr const char* kNotARegularFile = "不是普通文件";
inline constexpr const char* kNotAFolder = "同名文件已存在，不是文件夹";
inline constexpr const char* kManyHardLinks = "有多个硬链接";
inline constexpr const char* kFileTooLarge = "文件太大";
inline constexpr const char* kWriteFailed = "写入失败";
inline constexpr const char* kPictureNotEncoded = "图片无法编码";
inline constexpr const char* kNotAPicture = "不是有效的图片";

// The system's reason for an errno value.
std::string ErrnoReason(int error);

}  // namespace platform
