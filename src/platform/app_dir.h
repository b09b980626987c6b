#pragma once
// Where the program's files live. What ships with the program and is only
// read (1.jpg, the border presets, the model pictures, the default
// vorlenta.ini) sits beside the executable: AppDir(). Everything the program
// writes (led_config.ini and the working folders rtf, tuw, dongh, biaog, gif,
// data) lives in the user's own data folder: DataDir(), so an installed
// program needs no writable folder of its own and users of one computer do not
// share their last project.
// Tests point both at one temporary folder.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The folder of the running executable.
std::filesystem::path AppDir();

// The per-user data folder: $XDG_DATA_HOME/vorlenta, or
// ~/.local/share/vorlenta when that variable is unset, empty or relative.
std::filesystem::path DataDir();

// The program's settings file: $XDG_CONFIG_HOME/vorlenta/vorlenta.ini (or
// ~/.config/vorlenta/vorlenta.ini) when the user has one, else the default
// beside the executable.
std::filesystem::path SettingsFile();

// The rules above over explicit values, for callers that hold them. `home`
// is the user's home folder.
std::filesystem::path DataDirFrom(const char* xdgDataHome, const std::filesystem::path& home);
std::filesystem::path ConfigDirFrom(const char* xdgConfigHome, const std::filesystem::path& home);

// The per-user runtime folder, for what must outlive a process but not the
// session: $XDG_RUNTIME_DIR/vorlenta, or the data folder's "run" when that
// variable is unset, empty or relative. A test folder holds it as "run".
std::filesystem::path RuntimeDir();
std::filesystem::path RuntimeDirFrom(const char* xdgRuntimeDir,
                                     const std::filesystem::path& dataDir);

// The folder of the cards' notes (the records of sends still on their way),
// one per user whatever the start's environment (a desktop, a terminal, cron,
// ssh, su): the data folder's "run" under the home folder the password
// database gives the user's id, never a variable's. A test folder holds it
// as "run".
std::filesystem::path NotesDir();
std::filesystem::path NotesDirFrom(const std::filesystem::path& usersHome);
// Where earlier starts may have left notes before they had one place: the
// runtime folder of this start's environment, the one the system gives the
// user's id (/run/user/<id>), the data folder's "run" of this environment;
// each once, none that is NotesDir(). None for a test folder.
std::vector<std::filesystem::path> EarlierNotesDirs();
std::vector<std::filesystem::path> EarlierNotesDirsFrom(const char* xdgRuntimeDir,
                                                        const std::filesystem::path& dataDir,
                                                        uid_t user,
                                                        const std::filesystem::path& notesDir);

// The user's home folder; a test folder holds it as "home".
std::filesystem::path HomeDir();

// Makes the data folder (and its parents) when missing; the message to show
// when it cannot be made, or when it is there but no file can be made in it
// (a read-only file system, a folder of another user), with the reason.
std::optional<std::string> MakeDataDir();

// Points AppDir(), DataDir(), RuntimeDir(), HomeDir() and SettingsFile()'s
// folder at `dir`; an empty path goes back to the real folders.
void SetAppDirForTesting(const std::filesystem::path& dir);

// A working folder in the data folder, created when missing.
std::filesystem::path WorkFolder(const char* name);

// Makes a working folder in the data folder when missing; the message naming
// the folder and the system's reason when it cannot be made.
std::optional<std::string> MakeWorkFolder(const char* name);

}  // namespace platform
