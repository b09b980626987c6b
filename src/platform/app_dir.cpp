#include "platform/app_dir.h"

#include <QCoreApplication>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

struct AppDirState {
    std::mutex mutex;
    std::filesystem::path overridden;
};

AppDirState& State() {
    static AppDirState state;
    return state;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath().toStdString();
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path AppDir() {
    AppDirState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.overridden.empty()) return state.overridden;
    return ExecutableDir();
}

void SetAppDirForTesting(const std::filesystem::path& dir) {
    AppDirState& state = State();
    std::lock_guard lock(state.mutex);
    state.overridden = dir;
}

std::filesystem::path WorkFolder(const char* name) {
    const auto dir = AppDir() / name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

}  // namespace platform
