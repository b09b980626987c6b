#include "link/reply_record_keeper.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "link/request_kinds.h"
#include "platform/file_errors.h"

namespace cardlink {

namespace {

constexpr char kIsLink[] = "是符号链接";
constexpr char kNotAFolder[] = "不是文件夹";
constexpr char kNotTheUsers[] = "不属于当前用户";
constexpr char kOpenToOthers[] = "允许其他用户访问";
constexpr char kHardLinked[] = "有多个硬链接";
// Another process may let go of the record (and remove it) between its open
// here and the lock: the open is tried again on the name's new file.
constexpr int kOpenAttempts = 8;

uint64_t NewMark() {
    uint64_t mark = 0;
    while (mark == 0) mark = QRandomGenerator::global()->generate64();
    return mark;
}

// Closes a descriptor when the opening gives up.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

// What is wrong with the folder, when it is not one of the user's own.
std::string FolderReason(const std::filesystem::path& folder, const char* what) {
    return "文件夹“" + folder.string() + "”" + what;
}

// Why `folder` could not be opened as a folder.
std::string FolderOpenReason(const std::filesystem::path& folder, int error) {
    struct stat facts {};
    if (::lstat(folder.c_str(), &facts) == 0) {
        if (S_ISLNK(facts.st_mode)) return FolderReason(folder, kIsLink);
        if (!S_ISDIR(facts.st_mode)) return FolderReason(folder, kNotAFolder);
    }
    return platform::ErrnoReason(error);
}

// The folder of the record, made when missing; its descriptor, or why not.
core::Result<int> OpenFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) return core::Failure{platform::ErrnoReason(errno)};
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (dir.fd < 0) return core::Failure{FolderOpenReason(folder, errno)};
    struct stat facts {};
    if (::fstat(dir.fd, &facts) != 0) return core::Failure{platform::ErrnoReason(errno)};
    if (facts.st_uid != ::geteuid()) return core::Failure{FolderReason(folder, kNotTheUsers)};
    // Only a folder the program made is given its mode (the umask may have
    // taken from it); one that was there is the user's to set.
    if (made) {
        if (::fchmod(dir.fd, 0700) != 0) return core::Failure{platform::ErrnoReason(errno)};
    } else if ((facts.st_mode & 077) != 0) {
        return core::Failure{FolderReason(folder, kOpenToOthers)};
    }
    return dir.Release();
}

// The reason a record's name holds no record the program may write.
std::string RecordReason(int error) {
    if (error == ELOOP) return kIsLink;
    if (error == EISDIR) return platform::kNotARegularFile;
    return platform::ErrnoReason(error);
}

// What the record holds, read through its descriptor; a record larger than
// one can be is read only as far as shows it.
std::string ReadRecord(int fd) {
    std::string bytes(kMostReplyRecordBytes + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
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
    if (facts.st_uid != ::geteuid()) return kNotTheUsers;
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
        if (S_ISLNK(file.facts.st_mode)) return core::Failure{kIsLink};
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

// The record `name` in `folder`, made when missing and `make`, and locked for
// this transfer alone: a second transfer to the card, in whatever process,
// would share it, and the first to end would remove what the other keeps open.
core::Result<OpenedRecord> OpenRecord(int folder, const std::string& name, bool make) {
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
    if (::flock(record.fd, LOCK_EX | LOCK_NB) != 0) {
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

}  // namespace

std::string CardBusy(const std::string& card) {
    if (card == kEveryCard)
        return "控制卡正忙：另一个程序正在向控制卡发送数据，请等它结束后再群发!";
    return "控制卡" + card + "正忙：另一个程序正在向它发送数据，请等它结束后再发送!";
}

std::string CardBusyWithGroupSend(const std::string& card) {
    return "控制卡" + card + "正忙：另一个程序正在群发数据，请等它结束后再发送!";
}

core::Result<ReplyRecordKeeper> ReplyRecordKeeper::Open(const std::filesystem::path& folder,
                                                        const std::string& card,
                                                        std::vector<int> mostOpen,
                                                        BootClock clock) {
    return Open(folder, CardNames{{card}, {}}, std::move(mostOpen), std::move(clock));
}

core::Result<ReplyRecordKeeper> ReplyRecordKeeper::Open(const std::filesystem::path& folder,
                                                        const CardNames& card,
                                                        std::vector<int> mostOpen,
                                                        BootClock clock) {
    const std::string& first = card.held.front();
    auto dir = OpenFolder(folder);
    if (!dir.ok()) {
        return core::Failure{platform::FileErrorMessage(platform::FileAction::Write,
                                                        ReplyRecordFile(folder, first).string(),
                                                        dir.failure().message)};
    }
    Descriptor folderFd{dir.value()};
    ReplyRecordKeeper keeper(folderFd.Release(), -1, ReplyRecordFile(folder, first),
                             std::move(mostOpen), std::move(clock));
    // Each name's record, in one order in every process, then the common lock.
    std::string refused;
    for (const std::string& name : card.held)
        if (refused.empty()) refused = keeper.Hold(name, true);
    for (const std::string& name : card.former) {
        const bool held = std::find(card.held.begin(), card.held.end(), name) != card.held.end();
        if (refused.empty() && !held) refused = keeper.Hold(name, false);
    }
    if (refused.empty()) {
        auto lock = LockCards(keeper.folder_, first == kEveryCard, first, folder / kCardsLockName);
        if (lock.ok())
            keeper.lock_ = lock.value();
        else
            refused = lock.failure().message;
    }
    if (refused.empty()) return keeper;
    keeper.RemoveMade();
    return core::Failure{refused};
}

std::string ReplyRecordKeeper::Hold(const std::string& name, bool held) {
    const std::string file = ReplyRecordFile(file_.parent_path(), name).string();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        auto opened = OpenRecord(folder_, ReplyRecordName(name), held);
        if (!opened.ok()) {
            return platform::FileErrorMessage(platform::FileAction::Write, file,
                                              opened.failure().message);
        }
        const OpenedRecord& record = opened.value();
        if (record.lock == OpenedRecord::Lock::Missing) return {};
        if (record.lock == OpenedRecord::Lock::Busy) return CardBusy(name);
        if (record.lock == OpenedRecord::Lock::Moved) continue;
        // A record made just now holds nothing; one that was there, empty, was cut.
        HeldRecord kept{name, record.fd, {}, record.existed, held, record.length};
        if (record.existed) kept.found = ReadRecord(record.fd);
        records_.push_back(std::move(kept));
        return {};
    }
    if (!held) return {};  // removed each time: its holders left nothing open
    return CardBusy(name);
}

void ReplyRecordKeeper::RemoveMade() {
    // Still locked: no other transfer has them, and a record left empty would
    // count as cut, the most open, for the next.
    for (const HeldRecord& record : records_)
        if (!record.existed) ::unlinkat(folder_, ReplyRecordName(record.card).c_str(), 0);
}

ReplyRecordKeeper::ReplyRecordKeeper(int folder, int lock, std::filesystem::path file,
                                     std::vector<int> mostOpen, BootClock clock)
    : folder_(folder),
      lock_(lock),
      file_(std::move(file)),
      mostOpen_(std::move(mostOpen)),
      clock_(std::move(clock)) {}

ReplyRecordKeeper::ReplyRecordKeeper(ReplyRecordKeeper&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      lock_(std::exchange(other.lock_, -1)),
      file_(std::move(other.file_)),
      records_(std::exchange(other.records_, {})),
      mostOpen_(std::move(other.mostOpen_)),
      clock_(std::move(other.clock_)),
      written_(other.written_),
      failure_(std::move(other.failure_)) {}

ReplyRecordKeeper& ReplyRecordKeeper::operator=(ReplyRecordKeeper&& other) noexcept {
    if (this == &other) return *this;
    Close();
    folder_ = std::exchange(other.folder_, -1);
    lock_ = std::exchange(other.lock_, -1);
    file_ = std::move(other.file_);
    records_ = std::exchange(other.records_, {});
    mostOpen_ = std::move(other.mostOpen_);
    clock_ = std::move(other.clock_);
    written_ = other.written_;
    failure_ = std::move(other.failure_);
    return *this;
}

ReplyRecordKeeper::~ReplyRecordKeeper() {
    Close();
}

void ReplyRecordKeeper::Close() {
    for (HeldRecord& record : records_)
        if (record.fd >= 0) ::close(std::exchange(record.fd, -1));
    records_.clear();
    if (lock_ >= 0) ::close(std::exchange(lock_, -1));
    if (folder_ >= 0) ::close(std::exchange(folder_, -1));
}

void ReplyRecordKeeper::TakeOver(ReplyLedger& ledger, ReplyLedger::TimePoint now) const {
    for (const HeldRecord& record : records_)
        if (record.existed) TakeOverRecord(ledger, now, record);
}

void ReplyRecordKeeper::TakeOverRecord(ReplyLedger& ledger, ReplyLedger::TimePoint now,
                                       const HeldRecord& held) const {
    const auto record = ParseReplyRecord(held.found, ledger.LateLimit());
    if (!record || record->card != held.card) {
        // Cut, too large, of another form or of another card: whatever it was
        // may have left the most open, just now, writing any block.
        for (const int kind : mostOpen_) ledger.Adopt(kind, now);
        ledger.AdoptWrite(kBlockRequest, ReplyLedger::kAnyAddress, now);
        return;
    }
    // The ledger holds it already: it wrote it, or took over another name's
    // record of the same writing.
    if (record->mark == ledger.RecordMark()) return;
    const BootTime boot = clock_();
    // A restart takes longer than any late reply: those sends are answered or lost.
    if (OfEarlierBoot(record->written, boot)) return;
    // A time still to come on this boot's clock, or a boot that could not be
    // told: no time known to have passed.
    const auto passed = TimeSince(record->written, boot).value_or(std::chrono::milliseconds(0));
    const auto limit = ledger.LateLimit();
    // A send past the limit stays for the limit again, so that its answer
    // is told late, not repeated, here too.
    for (const ReplyRecord::Send& send : record->open) {
        const auto age = send.age + passed;
        if (age < 2 * limit) ledger.Adopt(send.kind, now - age);
        // The earlier form kept no writes: a block send may have written any block.
        if (!record->addressed && send.kind == kBlockRequest && age < limit)
            ledger.AdoptWrite(send.kind, ReplyLedger::kAnyAddress, now - age);
    }
    for (const ReplyRecord::Send& send : record->overdue) {
        const auto age = send.age + passed;
        if (age < 2 * limit) ledger.Adopt(send.kind, now - age);
    }
    for (const ReplyRecord::Write& write : record->writes) {
        const auto age = write.age + passed;
        if (age < limit) ledger.AdoptWrite(write.kind, write.address, now - age);
    }
    ledger.SetRecordMark(record->mark);
}

std::string ReplyRecordKeeper::BeforeSend(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                          size_t copies, std::optional<long> address) {
    return Write(ledger, now, kind, copies, address, !written_);
}

std::string ReplyRecordKeeper::Leave(ReplyLedger& ledger, ReplyLedger::TimePoint now) {
    // Writes that may still land are open sends too; an overdue send keeps
    // the record for its late answer.
    if (ledger.Open(now) == 0 && ledger.OverdueSends(now).empty()) {
        // Former names' records too: what they held is answered or past.
        bool removed = true;
        for (const HeldRecord& record : records_) {
            const bool gone = ::unlinkat(folder_, ReplyRecordName(record.card).c_str(), 0) == 0 ||
                              errno == ENOENT;
            removed = removed && gone;
        }
        if (removed) {
            ledger.SetRecordMark(0);
            return {};
        }
    }
    return Write(ledger, now, 0, 0, std::nullopt, true);
}

namespace {

std::chrono::milliseconds AgeAt(ReplyLedger::TimePoint sent, ReplyLedger::TimePoint now) {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(now - sent),
                    std::chrono::milliseconds(0));
}

// More than a record holds never stays; were it so, the newest live longest.
template <typename Item>
void KeepNewest(std::vector<Item>& items, size_t most) {
    if (items.size() > most)
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(most));
}

// The ledger's writes still on their way, oldest first. More than a record
// holds go as one write to any block, as young as the youngest of them.
std::vector<ReplyRecord::Write> WritesOnTheWay(ReplyLedger& ledger, ReplyLedger::TimePoint now) {
    std::vector<ReplyRecord::Write> writes;
    for (const ReplyLedger::Write& write : ledger.Writes(now))
        writes.push_back({kBlockRequest, write.address, AgeAt(write.sent, now)});
    if (writes.size() <= kMostRecordedWrites) return writes;
    const auto kept = writes.end() - static_cast<std::ptrdiff_t>(kMostRecordedWrites - 1);
    ReplyRecord::Write any{kBlockRequest, ReplyLedger::kAnyAddress, (kept - 1)->age};
    writes.erase(writes.begin(), kept);
    writes.insert(writes.begin(), any);
    return writes;
}

}  // namespace

std::string ReplyRecordKeeper::Write(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                     size_t copies, std::optional<long> address, bool exact) {
    ReplyRecord open{{}, NewMark(), clock_(), {}, {}, {}};
    for (const ReplyLedger::OpenSend& send : ledger.OpenSends(now))
        open.open.push_back({send.kind, AgeAt(send.sent, now)});
    open.open.insert(open.open.end(), copies, ReplyRecord::Send{kind, {}});
    KeepNewest(open.open, kMostRecordedSends);
    for (const ReplyLedger::OpenSend& send : ledger.OverdueSends(now))
        open.overdue.push_back({send.kind, AgeAt(send.sent, now)});
    KeepNewest(open.overdue, kMostRecordedOverdue);
    open.writes = WritesOnTheWay(ledger, now);
    if (address) open.writes.insert(open.writes.end(), copies, {kind, *address, {}});
    KeepNewest(open.writes, kMostRecordedWrites);
    // Every held name's record has the same writing (and mark), so a process
    // that takes over more than one of them counts it once.
    for (HeldRecord& record : records_) {
        if (!record.held) continue;
        if (std::string failed = WriteRecord(record, open, exact); !failed.empty()) return failed;
    }
    written_ = true;
    ledger.SetRecordMark(open.mark);
    return {};
}

std::string ReplyRecordKeeper::WriteRecord(HeldRecord& held, const ReplyRecord& open, bool exact) {
    ReplyRecord record = open;
    record.card = held.card;
    const std::string text = FormatReplyRecord(record);
    std::string bytes = text;
    // Rewritten in place and padded to the length there, so the file never
    // holds a part of two records, whenever the process dies; `exact` then
    // cuts the padding off. What was there larger than a record is no record
    // to keep whole.
    if (bytes.size() < held.length && held.length <= kMostReplyRecordBytes)
        bytes.append(held.length - bytes.size(), '\n');
    if (!WriteAll(held.fd, bytes)) return Failed(held.card, errno);
    if (exact && text.size() < held.length) {
        if (::ftruncate(held.fd, static_cast<off_t>(text.size())) != 0)
            return Failed(held.card, errno);
        held.length = text.size();
    }
    held.length = std::max(held.length, text.size());
    return {};
}

std::string ReplyRecordKeeper::Failed(const std::string& card, int error) {
    const std::filesystem::path folder = file_.parent_path();
    failure_ = platform::FileErrorMessage(platform::FileAction::Write,
                                          ReplyRecordFile(folder, card).string(),
                                          platform::ErrnoReason(error));
    return failure_;
}

}  // namespace cardlink
