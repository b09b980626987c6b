#include "link/reply_record_keeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/file_errors.h"

namespace cardlink {

namespace {

constexpr char kIsLink[] = "是符号链接";
constexpr char kNotAFolder[] = "不是文件夹";
constexpr char kNotTheUsers[] = "不属于当前用户";
constexpr char kOpenToOthers[] = "允许其他用户访问";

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

}  // namespace

core::Result<ReplyRecordKeeper> ReplyRecordKeeper::Open(const std::filesystem::path& folder,
                                                        const std::string& card,
                                                        std::vector<int> mostOpen,
                                                        BootClock clock) {
    const std::string name = ReplyRecordName(card);
    const std::filesystem::path file = folder / name;
    const auto failed = [&file](const std::string& reason) {
        return core::Failure{
            platform::FileErrorMessage(platform::FileAction::Write, file.string(), reason)};
    };
    auto dir = OpenFolder(folder);
    if (!dir.ok()) return failed(dir.failure().message);
    Descriptor folderFd{dir.value()};
    struct stat facts {};
    const bool existed = ::fstatat(folderFd.fd, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && S_ISLNK(facts.st_mode)) return failed(kIsLink);
    if (existed && !S_ISREG(facts.st_mode)) return failed(platform::kNotARegularFile);
    // Non-blocking, so that nothing put in the name's place since can hold
    // the open; the descriptor's own type decides.
    Descriptor record{::openat(folderFd.fd, name.c_str(),
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)};
    if (record.fd < 0) return failed(RecordReason(errno));
    if (::fstat(record.fd, &facts) != 0) return failed(platform::ErrnoReason(errno));
    if (!S_ISREG(facts.st_mode)) return failed(platform::kNotARegularFile);
    if (facts.st_uid != ::geteuid()) return failed(kNotTheUsers);
    // A record made just now holds nothing; one that was there, empty, was cut.
    std::string found = existed ? ReadRecord(record.fd) : std::string();
    ReplyRecordKeeper keeper(folderFd.Release(), record.Release(), file, card, std::move(mostOpen),
                             std::move(clock), std::move(found));
    keeper.length_ = static_cast<size_t>(facts.st_size);
    keeper.existed_ = existed;
    return keeper;
}

ReplyRecordKeeper::ReplyRecordKeeper(int folder, int record, std::filesystem::path file,
                                     std::string card, std::vector<int> mostOpen, BootClock clock,
                                     std::string bytes)
    : folder_(folder),
      record_(record),
      file_(std::move(file)),
      card_(std::move(card)),
      mostOpen_(std::move(mostOpen)),
      clock_(std::move(clock)),
      found_(std::move(bytes)) {}

ReplyRecordKeeper::ReplyRecordKeeper(ReplyRecordKeeper&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      record_(std::exchange(other.record_, -1)),
      file_(std::move(other.file_)),
      card_(std::move(other.card_)),
      mostOpen_(std::move(other.mostOpen_)),
      clock_(std::move(other.clock_)),
      found_(std::move(other.found_)),
      existed_(other.existed_),
      written_(other.written_),
      length_(other.length_),
      failure_(std::move(other.failure_)) {}

ReplyRecordKeeper& ReplyRecordKeeper::operator=(ReplyRecordKeeper&& other) noexcept {
    if (this == &other) return *this;
    Close();
    folder_ = std::exchange(other.folder_, -1);
    record_ = std::exchange(other.record_, -1);
    file_ = std::move(other.file_);
    card_ = std::move(other.card_);
    mostOpen_ = std::move(other.mostOpen_);
    clock_ = std::move(other.clock_);
    found_ = std::move(other.found_);
    existed_ = other.existed_;
    written_ = other.written_;
    length_ = other.length_;
    failure_ = std::move(other.failure_);
    return *this;
}

ReplyRecordKeeper::~ReplyRecordKeeper() {
    Close();
}

void ReplyRecordKeeper::Close() {
    if (record_ >= 0) ::close(std::exchange(record_, -1));
    if (folder_ >= 0) ::close(std::exchange(folder_, -1));
}

void ReplyRecordKeeper::TakeOver(ReplyLedger& ledger, ReplyLedger::TimePoint now) const {
    if (!existed_) return;
    const auto record = ParseReplyRecord(found_, ledger.LateLimit());
    if (!record || record->card != card_) {
        // Cut, too large, of another form or of another card: whatever it was
        // may have left the most open, just now.
        for (const int kind : mostOpen_) ledger.Adopt(kind, now);
        return;
    }
    if (record->mark == ledger.RecordMark()) return;  // the ledger holds it already
    // Of another boot, or of a time still to come on this boot's clock: no time
    // known to have passed.
    const auto passed = TimeSince(record->written, clock_()).value_or(std::chrono::milliseconds(0));
    for (const ReplyRecord::Send& send : record->open) {
        const auto age = send.age + passed;
        if (age < ledger.LateLimit()) ledger.Adopt(send.kind, now - age);
    }
    ledger.SetRecordMark(record->mark);
}

std::string ReplyRecordKeeper::BeforeSend(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                          size_t copies) {
    return Write(ledger, now, kind, copies, !written_);
}

std::string ReplyRecordKeeper::Leave(ReplyLedger& ledger, ReplyLedger::TimePoint now) {
    if (ledger.Open(now) == 0) {
        if (::unlinkat(folder_, ReplyRecordName(card_).c_str(), 0) == 0 || errno == ENOENT) {
            ledger.SetRecordMark(0);
            return {};
        }
    }
    return Write(ledger, now, 0, 0, true);
}

std::string ReplyRecordKeeper::Write(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                     size_t copies, bool exact) {
    ReplyRecord record{card_, NewMark(), clock_(), {}};
    for (const ReplyLedger::OpenSend& send : ledger.OpenSends(now))
        record.open.push_back(
            {send.kind,
             std::max(std::chrono::duration_cast<std::chrono::milliseconds>(now - send.sent),
                      std::chrono::milliseconds(0))});
    record.open.insert(record.open.end(), copies, ReplyRecord::Send{kind, {}});
    // More than a record holds never stays open; were it so, the newest live longest.
    if (record.open.size() > kMostRecordedSends)
        record.open.erase(record.open.begin(),
                          record.open.end() - static_cast<std::ptrdiff_t>(kMostRecordedSends));
    const std::string text = FormatReplyRecord(record);
    std::string bytes = text;
    // Rewritten in place and padded to the length there, so the file never
    // holds a part of two records, whenever the process dies; `exact` then
    // cuts the padding off. What was there larger than a record is no record
    // to keep whole.
    if (bytes.size() < length_ && length_ <= kMostReplyRecordBytes)
        bytes.append(length_ - bytes.size(), '\n');
    if (!WriteAll(record_, bytes)) return Failed(errno);
    if (exact && text.size() < length_) {
        if (::ftruncate(record_, static_cast<off_t>(text.size())) != 0) return Failed(errno);
        length_ = text.size();
    }
    length_ = std::max(length_, text.size());
    written_ = true;
    ledger.SetRecordMark(record.mark);
    return {};
}

std::string ReplyRecordKeeper::Failed(int error) {
    failure_ = platform::FileErrorMessage(platform::FileAction::Write, file_.string(),
                                          platform::ErrnoReason(error));
    return failure_;
}

}  // namespace cardlink
