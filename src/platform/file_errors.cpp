/*
 * Words the failure of a Qt file device as a reason string. A non-zero errno that the caller
 * captured takes precedence when the device also reports an error, and it is worded through
 * ErrnoReason. Otherwise the device's error kind maps to a fixed text.
 */
#include "platform/file_errors.h"

#include <string_view>

namespace platform {

namespace {

std::string_view FileErrorText(QFileDevice::FileError error) {
    switch (error) {
        case QFileDevice::NoError:
            // NoError means the device gave no cause, so the generic write-failed text stands in.
            return kWriteFailed;
        case QFileDevice::ReadError:
            return "读取出错";
        case QFileDevice::WriteError:
            return "写入出错";
        case QFileDevice::FatalError:
            return "严重错误";
        case QFileDevice::ResourceError:
            return "系统资源不足";
        case QFileDevice::OpenError:
            return "无法打开";
        case QFileDevice::AbortError:
            return "操作被中止";
        case QFileDevice::TimeOutError:
            return "操作超时";
        case QFileDevice::RemoveError:
            return "无法删除";
        case QFileDevice::RenameError:
            return "无法重命名";
        case QFileDevice::PositionError:
            return "无法定位";
        case QFileDevice::ResizeError:
            return "无法改变大小";
        case QFileDevice::PermissionsError:
            return "无法设置权限";
        case QFileDevice::CopyError:
            return "无法复制";
        case QFileDevice::UnspecifiedError:
            // UnspecifiedError, and any value outside the enumerators, falls through to the
            // unknown-error text.
            break;
    }
    return "未知错误";
}

}  // namespace

std::string DeviceReason(const QFileDevice& file, int error) {
    // Example: WriteError with errno ENOSPC gives ENOSPC's reason, and WriteError with errno 0
    // gives the write-error text. NoError ignores any errno and gives kWriteFailed.
    if (file.error() != QFileDevice::NoError && error != 0) return ErrnoReason(error);
    return std::string(FileErrorText(file.error()));
}

}  // namespace platform
