/*
 * Builds the program's messages about file failures: a fixed phrase for each action, the quoted
 * path and a reason, with system error numbers turned into text from a fixed table.
 */
#include "platform/files/file_messages.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace platform {

namespace {

constexpr std::pair<int, std::string_view> kErrnoReasons[] = {
    {ENOENT, "没有那个文件或目录"},
    {ENOTDIR, "路径中有一项不是目录"},
    {EACCES, "权限不够"},
    {EPERM, "不允许的操作"},
    {ENOSPC, "设备中已没有剩余空间"},
    {EDQUOT, "超出磁盘配额"},
    {EROFS, "只读文件系统"},
    {EISDIR, "是一个目录"},
    {EIO, "输入/输出错误"},
    {EMFILE, "打开的文件过多"},
    {ENFILE, "系统中打开的文件过多"},
    {ENAMETOOLONG, "文件名过长"},
    {ELOOP, "符号链接的层数过多"},
    {EEXIST, "文件已存在"},
    {EFBIG, "文件过大"},
    {ENOMEM, "内存不足"},
    {EBUSY, "设备或资源忙"},
    {EXDEV, "不能跨设备移动文件"},
    {ENXIO, "没有那个设备或地址"},
    {ENODEV, "没有那个设备"},
    {ETXTBSY, "文件正被执行"},
    {EINVAL, "无效的参数"},
    {EAGAIN, "资源暂时不可用"},
    {EINTR, "操作被中断"},
    {ESTALE, "网络文件已失效"},
    {ETIMEDOUT, "操作超时"},
};

std::string_view ActionText(FileAction action) {
    switch (action) {
        case FileAction::Open:
            return "无法打开文件";
        case FileAction::Create:
            return "无法创建文件";
        case FileAction::Write:
            return "无法写入文件";
        case FileAction::CreateFolder:
            return "无法创建文件夹";
    }
    // Reached only by a value outside the four actions; it then reads as an open failure.
    return "无法打开文件";
}

}  // namespace

std::string FileErrorMessage(FileAction action, const std::string& path,
                             const std::string& reason) {
    // Joins action phrase, quoted path and reason with nothing between them: Write with a.txt and
    // R gives the write phrase, then “a.txt”：R.
    return std::string(ActionText(action)) + "“" + path + "”：" + reason;
}

std::string FolderCreateMessage(const std::string& path, const std::string& folder,
                                const std::string& reason) {
    // Reported as a Create failure of the file itself, with the folder and its reason nested
    // inside the reason part.
    return FileErrorMessage(FileAction::Create, path, "文件夹“" + folder + "”不能写入：" + reason);
}

std::string FolderNotSyncedWarning(const std::string& path, const std::string& reason) {
    return "文件“" + path + "”已保存，但无法同步它所在的文件夹：" + reason;
}

std::string ErrnoReason(int error) {
    for (const auto& [code, text] : kErrnoReasons)
        if (code == error) return std::string(text);
    // An unlisted number, say 123, puts its decimal value inside the fallback phrase, so every
    // failure still gets a reason.
    return "系统错误（错误号 " + std::to_string(error) + "）";
}

}  // namespace platform
