/*
 * Saves a changed project when nobody can be asked. It tries the document's own file first, else
 * claims a fresh name with O_EXCL in the first folder that can take a file. The new name is then
 * recorded for the next start: under a FoldersLock over all folders, led_config.ini may be
 * rewritten and the name is appended to a note file. TakeKeptChangesNotes takes the same lock on
 * the next start, reads every note and removes it. The lock makes each copy's read, decision and
 * write on the config and the notes one turn.
 */
#include "core/kept_changes.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include "core/file_io.h"
#include "core/folders_lock.h"
#include "core/own_folder.h"
#include "core/project_save.h"
#include "core/project_xml_file.h"
#include "platform/app_dir.h"
#include "platform/files/file_messages.h"

namespace core {

namespace {

namespace fs = std::filesystem;

constexpr char kNoteName[] = "vorlenta-kept-changes.txt";
// Largest note read, 1 MiB (1 << 20 bytes).
constexpr qint64 kMaxNoteBytes = 1 << 20;
// Tries `<stem>.qm`, then `<stem>-2.qm` up to `<stem>-1000.qm`.
constexpr int kNamesTried = 1000;

fs::path NoteIn(const fs::path& folder) {
    return folder / kNoteName;
}

bool Present(const fs::path& path) {
    std::error_code error;
    // symlink_status counts a link at the name as present, even a dangling one; an error counts as
    // absent.
    return fs::exists(fs::symlink_status(path, error));
}

// The kept files a note names, one a line; none when it cannot be read.
std::optional<std::vector<std::string>> ReadNote(const fs::path& note) {
    // Empty lines are dropped, including the one after the final newline: "a\nb\n" gives {a, b}.
    const auto bytes = ReadWholeFile(note.string(), kMaxNoteBytes);
    if (!bytes.ok()) return std::nullopt;
    std::vector<std::string> files;
    for (const QByteArray& line : bytes.value().split('\n'))
        if (!line.isEmpty()) files.push_back(line.toStdString());
    return files;
}

std::vector<fs::path> PathsOf(const std::vector<KeptChangesFolder>& folders) {
    std::vector<fs::path> paths;
    for (const KeptChangesFolder& folder : folders) paths.push_back(folder.path);
    return paths;
}

// The folder made when missing; why it cannot take a file, when it cannot.
Result<void> HaveFolder(const KeptChangesFolder& folder) {
    // OpenOwnFolder makes the runtime folder when missing and fails when it is open to others.
    if (folder.own) {
        auto opened = OpenOwnFolder(folder.path);
        if (!opened.ok()) return opened.failure();
        return Done();
    }
    std::error_code ignored;
    // Errors are ignored here; a folder that still cannot take a file fails at the later create or
    // write.
    fs::create_directories(folder.path, ignored);
    return Done();
}

// Adds `kept` to the note in `folder`; a note that is there but cannot be
// read is left as it is.
Result<void> AddNote(const KeptChangesFolder& folder, const std::string& kept) {
    const fs::path note = NoteIn(folder.path);
    if (auto had = HaveFolder(folder); !had.ok())
        return Failure{platform::FileErrorMessage(platform::FileAction::Write, note.string(),
                                                  had.failure().message)};
    QByteArray bytes;
    // A missing note starts empty, but a note that exists and cannot be read fails rather than
    // being replaced, so entries written by another copy are kept.
    if (Present(note)) {
        auto earlier = ReadWholeFile(note.string(), kMaxNoteBytes);
        if (!earlier.ok()) return earlier.failure();
        bytes = earlier.value();
    }
    bytes += QByteArray::fromStdString(kept + "\n");
    // The whole note is rewritten with the new line appended.
    auto written = WriteFileAtomically(note.string(), bytes);
    if (!written.ok()) return written.failure();
    return Done();
}

// Tells the next start of `kept`: a note in the first folder that takes it,
// and "led_config.ini" naming it unless another copy's kept changes, noted
// and not yet told, are what it names.
Result<void> NameForNextStart(const std::string& kept,
                              const std::vector<KeptChangesFolder>& folders) {
    // The lock spans reading every note, reading and writing the config, and appending the note,
    // so two copies cannot both decide on stale contents.
    const auto lock = FoldersLock::Take(PathsOf(folders));
    if (!lock.ok()) return Failure{KeptChangesMessage({kept}) + "\n" + lock.failure().message};
    std::vector<std::string> pending;
    for (const KeptChangesFolder& folder : folders) {
        if (auto noted = ReadNote(NoteIn(folder.path)))
            pending.insert(pending.end(), noted->begin(), noted->end());
    }
    // `folders` is not empty here, because the only caller runs this inside its loop over
    // `folders`.
    const std::string config = (folders.front().path / "led_config.ini").string();
    const std::string named = ReadLastProject(config);
    std::string failures;
    // The config is left alone when it names a file still pending in some note. Example: another
    // copy kept A and noted it, and the config names A; when this copy keeps B, the config still
    // names A and B is only noted.
    if (named.empty() || std::find(pending.begin(), pending.end(), named) == pending.end())
        if (auto recorded = WriteLastProject(config, kept); !recorded.ok())
            failures = recorded.failure().message;
    // A config write failure is kept in `failures`, but the note is still attempted.
    for (const KeptChangesFolder& folder : folders) {
        auto noted = AddNote(folder, kept);
        // The first folder whose note takes the entry ends the loop, and later folders get no
        // note.
        if (noted.ok()) return Done();
        failures += (failures.empty() ? "" : "\n") + noted.failure().message;
    }
    return Failure{KeptChangesMessage({kept}) + "\n" + failures};
}

}  // namespace

std::vector<KeptChangesFolder> KeptChangesFolders() {
    // The runtime folder is the one flagged `own`.
    return {{platform::DataDir()}, {platform::RuntimeDir(), true}, {platform::HomeDir()}};
}

std::string KeptProjectStem() {
    // The time is to the second, so two saves in the same second share a stem;
    // ClaimUnusedProjectName tells them apart.
    return "未保存的项目-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
}

Result<fs::path> ClaimUnusedProjectName(const fs::path& folder, const std::string& stem) {
    for (int n = 1; n <= kNamesTried; ++n) {
        const fs::path path =
            folder / (n == 1 ? stem + ".qm" : stem + "-" + std::to_string(n) + ".qm");
        const int claimed =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (claimed >= 0) {
            ::close(claimed);
            return path;
        }
        // Any error but EEXIST, such as a denied permission, stops the search, since the other
        // names in the folder would fail the same way.
        if (errno != EEXIST)
            return Failure{platform::FileErrorMessage(platform::FileAction::Create, path.string(),
                                                      platform::ErrnoReason(errno))};
    }
    // All 1000 names taken is reported as EEXIST on the bare `<stem>.qm`.
    return Failure{platform::FileErrorMessage(platform::FileAction::Create,
                                              (folder / (stem + ".qm")).string(),
                                              platform::ErrnoReason(EEXIST))};
}

Result<std::string> SaveProjectUnasked(ProjectDocument& document,
                                       const std::vector<KeptChangesFolder>& folders) {
    std::string failures;
    const auto failed = [&failures](const std::string& message) {
        failures += (failures.empty() ? "" : "\n") + message;
    };
    // A successful save into the project's own file writes no note and leaves the config
    // untouched.
    if (const std::string named = document.FileName(); !named.empty()) {
        auto written = SaveDocumentXml(document, named);
        if (written.ok()) {
            document.MarkUnmodified();
            return named;
        }
        failed(written.failure().message);
    }
    // One stem is used for every folder, so each folder tries the same names.
    const std::string stem = KeptProjectStem();
    for (const KeptChangesFolder& folder : folders) {
        if (auto had = HaveFolder(folder); !had.ok()) {
            failed(platform::FileErrorMessage(platform::FileAction::Create,
                                              (folder.path / (stem + ".qm")).string(),
                                              had.failure().message));
            continue;
        }
        auto claimed = ClaimUnusedProjectName(folder.path, stem);
        if (!claimed.ok()) {
            failed(claimed.failure().message);
            continue;
        }
        const std::string path = claimed.value().string();
        auto written = SaveDocumentXml(document, path);
        if (!written.ok()) {
            std::error_code ignored;
            fs::remove(claimed.value(), ignored);  // the empty file that claimed the name
            failed(written.failure().message);
            continue;
        }
        // The document switches to the new file before it is noted, so later saves go to it.
        document.SetFileName(path);
        document.MarkUnmodified();
        // The project is already written when noting fails, and the failure message from
        // KeptChangesMessage still names the file.
        if (auto told = NameForNextStart(path, folders); !told.ok()) return told.failure();
        return path;
    }
    // Every folder failed, so `failures` holds the own-file reason, if there was one, and each
    // folder's reason, one per line.
    return Failure{failures};
}

std::vector<std::string> TakeKeptChangesNotes(const std::vector<KeptChangesFolder>& folders) {
    const auto lock = FoldersLock::Take(PathsOf(folders));
    // While the folders are busy, the notes stay where they are for a later start.
    if (!lock.ok()) return {};
    std::vector<std::string> kept;
    for (const KeptChangesFolder& folder : folders) {
        const fs::path note = NoteIn(folder.path);
        // Only a note read goes: anything else under its name stays.
        auto noted = ReadNote(note);
        if (!noted) continue;
        kept.insert(kept.end(), noted->begin(), noted->end());
        std::error_code ignored;
        // The note is removed while the lock is still held, so no copy can append between the read
        // and the removal.
        fs::remove(note, ignored);
    }
    return kept;
}

std::string KeptChangesMessage(const std::vector<std::string>& keptFiles) {
    std::string message = "程序上次结束时未保存的更改已保存在：";
    for (const std::string& file : keptFiles) message += "\n" + file;
    return message;
}

}  // namespace core
