#include "link/card_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/own_folder.h"
#include "link/reply_record.h"
#include "platform/file_errors.h"

namespace cardlink {

namespace {

constexpr char kHardLinked[] = "有多个硬链接";
// Another process may let go of the record (and remove it) between its open
// here and the lock: the open is tried again on the name's new file.
constexpr int kOpenAttempts = 8;

// Closes a descriptor when the opening gives up.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

// The reason a record's name holds no record the program may write.
std::string RecordReason(int error) {
    if (error == ELOOP) return core::kIsLink;
    if (error == EISDIR) return platform::kNotARegularFile;
    return platform::ErrnoReason(error);
}

// The record opened and locked; or, with no descriptor, why it is not: the
// lock is another's, the name's file changed before the lock was had, or (a
// former name's) there is none.
struct OpenedRecord {
    enum class Lock { Held, Busy, Moved, Missing };
    Lock lock = Lock::Held;
    int fd = -1;
    bool existed = false;  // the file was there before this open
    size_t length = 0;
};

// Why the file open as `fd` is no record of the user's own; empty when it is.
std::string NotOwnRecord(const struct stat& facts) {
    if (!S_ISREG(facts.st_mode)) return platform::kNotARegularFile;
    if (facts.st_uid != ::geteuid()) return core::kNotTheUsers;
    // Another name of the same file may lie anywhere on the file system: what
    // is written here would change it.
    if (facts.st_nlink > 1) return kHardLinked;
    return {};
}

// A file of the user's own named `name` in `folder`, opened without following
// a link and made when missing and `make`; with no descriptor when missing
// and not to be made.
struct OwnFile {
    int fd = -1;
    bool existed = false;
    struct stat facts {};
};

core::Result<OwnFile> OpenOwnFile(int folder, const std::string& name, bool make) {
    OwnFile file;
    if (::fstatat(folder, name.c_str(), &file.facts, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(file.facts.st_mode)) return core::Failure{core::kIsLink};
        if (!S_ISREG(file.facts.st_mode)) return core::Failure{platform::kNotARegularFile};
    } else if (!make && errno == ENOENT) {
        return file;
    }
    // Non-blocking, so that nothing put in the name's place since can hold
    // the open; the descriptor's own type decides.
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Descriptor opened{make ? ::openat(folder, name.c_str(), kFlags | O_CREAT | O_EXCL, 0600) : -1};
    file.existed = !make || (opened.fd < 0 && errno == EEXIST);
    if (file.existed) opened.fd = ::openat(folder, name.c_str(), kFlags);
    if (opened.fd < 0) {
        if (!make && errno == ENOENT) return OwnFile{};
        return core::Failure{RecordReason(errno)};
    }
    if (::fstat(opened.fd, &file.facts) != 0) return core::Failure{platform::ErrnoReason(errno)};
    if (const std::string why = NotOwnRecord(file.facts); !why.empty()) return core::Failure{why};
    file.fd = opened.Release();
    return file;
}

// Whether another holds the record `name` in `folder` locked for itself alone.
bool HeldAlone(int folder, const std::string& name) {
    const Descriptor record{::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    return record.fd >= 0 && ::flock(record.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// The record `name` in `folder`, made when missing and `make`, and locked for
// this transfer alone: a second transfer to the card, in whatever process,
// would share it, and the first to end would remove what the other keeps open.
core::Result<OpenedRecord> OpenRecord(int folder, const std::string& name, bool make,
                                      bool shared = false) {
    auto own = OpenOwnFile(folder, name, make);
    if (!own.ok()) return core::Failure{own.failure().message};
    OpenedRecord opened;
    Descriptor record{own.value().fd};
    if (record.fd < 0) {
        opened.lock = OpenedRecord::Lock::Missing;
        return opened;
    }
    opened.existed = own.value().existed;
    const struct stat facts = own.value().facts;
    if (::flock(record.fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return core::Failure{platform::ErrnoReason(errno)};
        opened.lock = OpenedRecord::Lock::Busy;
        return opened;
    }
    // The transfer that held the lock may have removed the record meanwhile:
    // only the file under the name counts.
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != facts.st_dev || named.st_ino != facts.st_ino) {
        opened.lock = OpenedRecord::Lock::Moved;
        return opened;
    }
    struct stat now {};
    if (::fstat(record.fd, &now) != 0) return core::Failure{platform::ErrnoReason(errno)};
    opened.length = static_cast<size_t>(now.st_size);
    opened.fd = record.Release();
    return opened;
}

// The folder's common lock, shared by the transfers to single cards and held
// alone by a 群发; it is never removed, so every transfer locks one file.
core::Result<int> LockCards(int folder, bool everyCard, const std::string& card,
                            const std::filesystem::path& file) {
    const auto failed = [&file](const std::string& reason) {
        return core::Failure{
            platform::FileErrorMessage(platform::FileAction::Write, file.string(), reason)};
    };
    auto own = OpenOwnFile(folder, kCardsLockName, true);
    if (!own.ok()) return failed(own.failure().message);
    Descriptor lock{own.value().fd};
    if (::flock(lock.fd, (everyCard ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return failed(platform::ErrnoReason(errno));
        return core::Failure{everyCard ? CardBusy(kEveryCard) : CardBusyWithGroupSend(card)};
    }
    return lock.Release();
}

// The names of the card records in `folder` (its descriptor), in one order.
std::vector<std::string> RecordNames(int folder) {
    std::vector<std::string> names;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listed), ::closedir);
    if (!dir) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(kRecordPrefix) && name.ends_with(kRecordSuffix))
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string CardBusy(const std::string& card) {
    if (card == kEveryCard)
        return "控制卡正忙：另一个程序正在向控制卡发送数据，请等它结束后再群发!";
    return "控制卡" + card + "正忙：另一个程序正在向它发送数据，请等它结束后再发送!";
}

std::string CardBusyWithGroupSend(const std::string& card) {
    if (card == kEveryCard) return "控制卡正忙：另一个程序正在群发数据，请等它结束后再群发!";
    return "控制卡" + card + "正忙：另一个程序正在群发数据，请等它结束后再发送!";
}

core::Result<CardLock> CardLock::Take(const std::filesystem::path& folder, const CardNames& card,
                                      const std::vector<std::filesystem::path>& earlier) {
    const std::string& first = card.First();
    auto dir = core::OpenOwnFolder(folder);
    if (!dir.ok()) {
        return core::Failure{platform::FileErrorMessage(platform::FileAction::Write,
                                                        ReplyRecordFile(folder, first).string(),
                                                        dir.failure().message)};
    }
    CardLock lock(std::move(dir).value().Release());
    // Each name's file, in one order in every process, then the common lock.
    std::string refused;
    for (const CardNames::Name& name : card.InLockOrder())
        if (refused.empty()) refused = lock.Lock(lock.folder_, folder, name);
    if (refused.empty()) {
        auto common =
            LockCards(lock.folder_, card.ReachesEveryCard(), first, folder / kCardsLockName);
        if (common.ok())
            lock.common_ = common.value();
        else
            refused = common.failure().message;
    }
    // Under the common lock no transfer of the other reach runs: what their
    // records hold is what they left.
    if (refused.empty()) refused = lock.LockCovered(lock.folder_, folder, card);
    for (const std::filesystem::path& place : earlier)
        if (refused.empty()) refused = lock.LockEarlier(place, card);
    if (refused.empty()) return lock;
    lock.RemoveMade();
    return core::Failure{refused};
}

std::string CardLock::Lock(int dir, const std::filesystem::path& folder,
                           const CardNames::Name& name) {
    const std::string file = ReplyRecordName(name.name);
    std::string refused = LockFile(dir, folder, name.name, file, name.use, CardBusy(name.name));
    // The transfers to single cards hold the 群发's record too, shared: one
    // that another holds alone is another 群发's.
    if (name.name == kEveryCard && refused == CardBusy(kEveryCard) && HeldAlone(dir, file))
        return CardBusyWithGroupSend(kEveryCard);
    return refused;
}

std::string CardLock::LockFile(int dir, const std::filesystem::path& folder,
                               const std::string& card, const std::string& file, CardNames::Use use,
                               const std::string& busy) {
    const bool kept = use == CardNames::Use::Kept;
    const bool covered = use == CardNames::Use::Covered;
    const std::string path = (folder / file).string();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        auto opened = OpenRecord(dir, file, kept, covered);
        if (!opened.ok()) {
            return platform::FileErrorMessage(platform::FileAction::Write, path,
                                              opened.failure().message);
        }
        const OpenedRecord& record = opened.value();
        if (record.lock == OpenedRecord::Lock::Missing) return {};
        if (record.lock == OpenedRecord::Lock::Busy) return busy;
        if (record.lock == OpenedRecord::Lock::Moved) continue;
        files_.push_back(
            {card, file, dir, dir != folder_, use, record.fd, record.existed, record.length});
        return {};
    }
    if (!kept) return {};  // removed each time: its holders left nothing open
    return busy;
}

std::string CardLock::LockCovered(int dir, const std::filesystem::path& folder,
                                  const CardNames& card) {
    const std::string& first = card.First();
    if (!card.ReachesEveryCard()) {
        return LockFile(dir, folder, kEveryCard, ReplyRecordName(kEveryCard),
                        CardNames::Use::Covered, CardBusyWithGroupSend(first));
    }
    // Every record but the 群发's own names: each card's, whatever it is.
    std::vector<std::string> own;
    for (const LockedFile& file : files_)
        if (file.folder == dir) own.push_back(file.name);
    for (const CardNames::Name& name : card.InLockOrder())
        own.push_back(ReplyRecordName(name.name));
    for (const std::string& file : RecordNames(dir)) {
        if (std::find(own.begin(), own.end(), file) != own.end()) continue;
        if (std::string refused =
                LockFile(dir, folder, {}, file, CardNames::Use::Covered, CardBusy(kEveryCard));
            !refused.empty())
            return refused;
    }
    return {};
}

bool CardLock::HeldFolder(int dir) const {
    struct stat facts {};
    if (::fstat(dir, &facts) != 0) return true;
    std::vector<int> held = earlier_;
    held.push_back(folder_);
    return std::any_of(held.begin(), held.end(), [&facts](int other) {
        struct stat known {};
        return ::fstat(other, &known) == 0 && known.st_dev == facts.st_dev &&
               known.st_ino == facts.st_ino;
    });
}

std::string CardLock::LockEarlier(const std::filesystem::path& folder, const CardNames& card) {
    auto opened = core::OpenOwnFolderIfThere(folder);
    // A place that is no folder of the user's own holds nothing the program
    // wrote: an earlier start would have refused it as well.
    if (!opened.ok() || !opened.value().valid()) return {};
    // The one place itself, or a place met before, under another name: its
    // files are held already.
    if (HeldFolder(opened.value().get())) return {};
    const int dir = opened.value().Release();
    earlier_.push_back(dir);
    for (const CardNames::Name& name : card.InLockOrder()) {
        const CardNames::Name there{name.name, CardNames::Use::Former};
        if (std::string refused = Lock(dir, folder, there); !refused.empty()) return refused;
    }
    return LockCovered(dir, folder, card);
}

void CardLock::RemoveMade() {
    // Still locked: no other transfer has them, and a record left empty would
    // count as cut, the most open, for the next.
    for (const LockedFile& file : files_)
        if (!file.existed) ::unlinkat(file.folder, file.name.c_str(), 0);
}

bool CardLock::RemoveFiles() {
    bool removed = true;
    for (const LockedFile& file : files_) {
        // Another reach's record is as true for its other cards.
        if (file.use == CardNames::Use::Covered) continue;
        removed = RemoveFile(file) && removed;
    }
    return removed;
}

bool CardLock::RemoveFile(const LockedFile& file) {
    return ::unlinkat(file.folder, file.name.c_str(), 0) == 0 || errno == ENOENT;
}

CardLock::CardLock(int folder) : folder_(folder) {}

CardLock::CardLock(CardLock&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      common_(std::exchange(other.common_, -1)),
      earlier_(std::exchange(other.earlier_, {})),
      files_(std::exchange(other.files_, {})) {}

CardLock& CardLock::operator=(CardLock&& other) noexcept {
    if (this == &other) return *this;
    Release();
    folder_ = std::exchange(other.folder_, -1);
    common_ = std::exchange(other.common_, -1);
    earlier_ = std::exchange(other.earlier_, {});
    files_ = std::exchange(other.files_, {});
    return *this;
}

CardLock::~CardLock() {
    Release();
}

void CardLock::Release() {
    for (LockedFile& file : files_)
        if (file.fd >= 0) ::close(std::exchange(file.fd, -1));
    files_.clear();
    if (common_ >= 0) ::close(std::exchange(common_, -1));
    for (const int dir : std::exchange(earlier_, {})) ::close(dir);
    if (folder_ >= 0) ::close(std::exchange(folder_, -1));
}

}  // namespace cardlink
