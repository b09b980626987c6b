/*
 * Works out the program's folders from the executable's location, the XDG variables and the user's
 * home, with one process-wide override that replaces all of them for tests. Each public getter
 * first asks Overridden() under the state's mutex and, when a folder is set, answers beneath it.
 * Otherwise the *From functions apply the XDG rules to explicit values, so they can also be run
 * without the environment. MakeDataDir and MakeWorkFolder create folders and turn failures into
 * messages to show.
 */
#include "platform/app_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/file_errors.h"

namespace platform {

namespace {

constexpr char kProgramFolder[] = "vorlenta";
constexpr char kSettingsName[] = "vorlenta.ini";

// The folder set by SetAppDirForTesting; empty means the real folders are used. The mutex lets the
// getters and SetAppDirForTesting run on different threads.
struct AppDirState {
    std::mutex mutex;
    std::filesystem::path overridden;
};

AppDirState& State() {
    // A function-local static is built on first use, so a getter called during another file's
    // static initialisation still finds it.
    static AppDirState state;
    return state;
}

// Whether a file can be made in `dir`: 0, or the system's error. A file is
// made and removed again, since permission bits alone do not tell (a
// read-only mount, root, access lists).
int FileCreationError(const std::filesystem::path& dir) {
    // mkstemp replaces the trailing XXXXXX in place, hence the writable copy; the unique name
    // keeps any existing file untouched.
    std::string name = (dir / ".vorlenta-write-check-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    // The errno of the failed creation (for example EACCES or EROFS) goes back to MakeDataDir for
    // ErrnoReason.
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(name.c_str());
    return 0;
}

std::optional<std::filesystem::path> Overridden() {
    AppDirState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.overridden.empty()) return std::nullopt;
    return state.overridden;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    // /proc/self/exe names the running binary; when it cannot be read, Qt's answer is used if an
    // application object exists, else the working folder.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath().toStdString();
    return std::filesystem::current_path();
}

std::filesystem::path UsersHome() {
    // QDir::homePath() takes $HOME and falls back to the password database.
    return QDir::homePath().toStdString();
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default under the home folder.
std::filesystem::path BaseDir(const char* variable, const std::filesystem::path& fallback) {
    // An empty variable counts as unset, and a relative one is ignored. Example:
    // XDG_DATA_HOME="data" with home /home/u gives /home/u/.local/share/vorlenta.
    if (variable != nullptr && *variable != '\0') {
        const std::filesystem::path given(variable);
        if (given.is_absolute()) return given;
    }
    return fallback;
}

}  // namespace

std::filesystem::path AppDir() {
    if (auto dir = Overridden()) return *dir;
    return ExecutableDir();
}

std::filesystem::path DataDirFrom(const char* xdgDataHome, const std::filesystem::path& home) {
    return BaseDir(xdgDataHome, home / ".local" / "share") / kProgramFolder;
}

std::filesystem::path ConfigDirFrom(const char* xdgConfigHome, const std::filesystem::path& home) {
    return BaseDir(xdgConfigHome, home / ".config") / kProgramFolder;
}

std::filesystem::path DataDir() {
    if (auto dir = Overridden()) return *dir;
    return DataDirFrom(std::getenv("XDG_DATA_HOME"), UsersHome());
}

std::filesystem::path HomeDir() {
    if (auto dir = Overridden()) return *dir / "home";
    return UsersHome();
}

std::filesystem::path RuntimeDirFrom(const char* xdgRuntimeDir,
                                     const std::filesystem::path& dataDir) {
    // An empty string is not an absolute path, so it falls back too. Example: unset, with dataDir
    // /home/u/.local/share/vorlenta, gives /home/u/.local/share/vorlenta/run.
    if (xdgRuntimeDir != nullptr && std::filesystem::path(xdgRuntimeDir).is_absolute())
        return std::filesystem::path(xdgRuntimeDir) / kProgramFolder;
    return dataDir / "run";
}

std::filesystem::path RuntimeDir() {
    if (auto dir = Overridden()) return *dir / "run";
    return RuntimeDirFrom(std::getenv("XDG_RUNTIME_DIR"), DataDir());
}

namespace {

// The home folder of the user's id by the password database; $HOME (or the
// database, as Qt reads it) when the database has no entry.
std::filesystem::path HomeOfUser(uid_t user) {
    // A nonzero result, no entry, or a relative or missing home directory all fall back to
    // UsersHome().
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && std::filesystem::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    return UsersHome();
}

}  // namespace

std::filesystem::path NotesDirFrom(const std::filesystem::path& usersHome) {
    // Passing null ignores XDG_DATA_HOME, so the notes sit at <home>/.local/share/vorlenta/run
    // whatever the environment.
    return DataDirFrom(nullptr, usersHome) / "run";
}

std::filesystem::path NotesDir() {
    if (auto dir = Overridden()) return *dir / "run";
    return NotesDirFrom(HomeOfUser(::geteuid()));
}

std::vector<std::filesystem::path> EarlierNotesDirsFrom(const char* xdgRuntimeDir,
                                                        const std::filesystem::path& dataDir,
                                                        uid_t user,
                                                        const std::filesystem::path& notesDir) {
    const std::filesystem::path places[] = {
        RuntimeDirFrom(xdgRuntimeDir, dataDir),
        std::filesystem::path("/run/user") / std::to_string(user) / kProgramFolder,
        dataDir / "run",
    };
    std::vector<std::filesystem::path> earlier;
    for (const std::filesystem::path& place : places) {
        // Paths are compared after lexical normalisation, so "/a/b/../c" and "/a/c" count as one;
        // the first place keeps its position in the order.
        const auto normal = place.lexically_normal();
        if (normal != notesDir.lexically_normal() &&
            std::find(earlier.begin(), earlier.end(), normal) == earlier.end())
            earlier.push_back(normal);
    }
    return earlier;
}

std::vector<std::filesystem::path> EarlierNotesDirs() {
    // With the override in place, no earlier folders are looked for.
    if (Overridden()) return {};
    return EarlierNotesDirsFrom(std::getenv("XDG_RUNTIME_DIR"), DataDir(), ::geteuid(), NotesDir());
}

std::filesystem::path SettingsFile() {
    if (auto dir = Overridden()) return *dir / kSettingsName;
    const auto user = ConfigDirFrom(std::getenv("XDG_CONFIG_HOME"), UsersHome()) / kSettingsName;
    std::error_code ec;
    // An error from is_regular_file counts as no user copy, and the default beside the executable
    // is used.
    if (std::filesystem::is_regular_file(user, ec)) return user;
    return ExecutableDir() / kSettingsName;
}

std::optional<std::string> MakeDataDir() {
    const auto dir = DataDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        // With no error but no folder, some other entry already holds the name, and the message
        // gives that as the reason instead of an errno text.
        const std::string reason = ec ? ErrnoReason(ec.value()) : "同名文件已存在";
        return "无法创建数据文件夹：" + dir.string() + "（" + reason + "）";
    }
    // A folder that exists may still refuse new files, so a file is actually made in it.
    if (const int error = FileCreationError(dir); error != 0)
        return "无法在数据文件夹中保存文件：" + dir.string() + "（" + ErrnoReason(error) + "）";
    return std::nullopt;
}

void SetAppDirForTesting(const std::filesystem::path& dir) {
    AppDirState& state = State();
    std::lock_guard lock(state.mutex);
    state.overridden = dir;
}

std::optional<std::string> MakeWorkFolder(const char* name) {
    const auto dir = DataDir() / name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && std::filesystem::is_directory(dir, ec)) return std::nullopt;
    std::error_code ignored;
    // symlink_status also sees a dangling link; such an entry, or no error without a folder,
    // reports kNotAFolder instead of the system's reason.
    const bool occupied = std::filesystem::exists(std::filesystem::symlink_status(dir, ignored));
    const std::string reason = occupied || !ec ? kNotAFolder : ErrnoReason(ec.value());
    return FileErrorMessage(FileAction::CreateFolder, dir.string(), reason);
}

std::filesystem::path WorkFolder(const char* name) {
    const auto dir = DataDir() / name;
    std::error_code ec;
    // The error is dropped: the path comes back whether or not it could be made, and
    // MakeWorkFolder is the form that reports failures.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

}  // namespace platform
