#include "link/reply_record.h"

#include <time.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace cardlink {

namespace {

// The third form ends with a checksum of all before it: a record rewritten in
// place and cut off between pages by a kill holds a part of each, which the
// sum tells from a whole one. The second form had none. The fourth adds the
// overdue sends and the writes, later also writes that reach a span of
// blocks. An earlier copy of the program takes a later form, or a line it
// does not know, as no record, the most open, which is safe.
constexpr std::string_view kHeader = "vorlenta-replies 4";
constexpr std::string_view kUnaddressedHeader = "vorlenta-replies 3";
constexpr std::string_view kEnd = "end";
constexpr size_t kSumDigits = 16;
constexpr char kUnknownBoot[] = "unknown";
constexpr size_t kLongestBootId = 64;
// Header, card, mark, boot, written, and the end.
constexpr size_t kFixedLines = 6;

std::string Hex(const std::string& text) {
    return QByteArray::fromStdString(text).toHex().toStdString();
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// "name value" with exactly that name.
std::optional<std::string_view> Field(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ' ')
        return std::nullopt;
    return line.substr(name.size() + 1);
}

bool IsBootId(std::string_view id) {
    return !id.empty() && id.size() <= kLongestBootId &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
           });
}

// The numbers of a line's value, separated by single spaces.
template <size_t Count>
std::optional<std::array<long long, Count>> Numbers(std::string_view value) {
    std::array<long long, Count> numbers{};
    for (size_t i = 0; i < Count; ++i) {
        const auto space = i + 1 < Count ? value.find(' ') : value.size();
        if (space == std::string_view::npos || !ReadNumber(value.substr(0, space), numbers[i]))
            return std::nullopt;
        value.remove_prefix(std::min(space + 1, value.size()));
    }
    return numbers;
}

bool IsKind(long long kind) {
    return kind >= 0 && kind < kMostRecordedKinds;
}

bool IsAge(long long age, std::chrono::milliseconds most) {
    return age >= 0 && age <= most.count();
}

// "open <kind> <age>", or "overdue <kind> <age>" with `name` so.
std::optional<ReplyRecord::Send> ParseSend(std::string_view line, std::string_view name,
                                           std::chrono::milliseconds mostAge) {
    const auto value = Field(line, name);
    const auto numbers = value ? Numbers<2>(*value) : std::nullopt;
    if (!numbers || !IsKind((*numbers)[0]) || !IsAge((*numbers)[1], mostAge)) return std::nullopt;
    return ReplyRecord::Send{static_cast<int>((*numbers)[0]),
                             std::chrono::milliseconds((*numbers)[1])};
}

bool IsWrite(long long kind, long long age, std::chrono::milliseconds lateLimit) {
    return IsKind(kind) && IsAge(age, lateLimit);
}

// "write <kind> <address> <age>", or "writes <kind> <address> <last> <age>".
std::optional<ReplyRecord::Write> ParseWrite(std::string_view line,
                                             std::chrono::milliseconds lateLimit) {
    if (const auto value = Field(line, "write")) {
        const auto numbers = Numbers<3>(*value);
        if (!numbers) return std::nullopt;
        const auto [kind, address, age] = *numbers;
        if (!IsWrite(kind, age, lateLimit) || address < -1 || address > kHighestRecordedAddress)
            return std::nullopt;
        return ReplyRecord::Write{static_cast<int>(kind), static_cast<long>(address),
                                  std::chrono::milliseconds(age)};
    }
    const auto value = Field(line, "writes");
    const auto numbers = value ? Numbers<4>(*value) : std::nullopt;
    if (!numbers) return std::nullopt;
    const auto [kind, address, last, age] = *numbers;
    if (!IsWrite(kind, age, lateLimit) || address < 0 || last <= address ||
        last > kHighestRecordedAddress)
        return std::nullopt;
    return ReplyRecord::Write{static_cast<int>(kind), static_cast<long>(address),
                              std::chrono::milliseconds(age), static_cast<long>(last)};
}

// One line after the fixed ones into `record`; false when it is none of them
// or one too many.
bool ParseLine(std::string_view line, std::chrono::milliseconds lateLimit, ReplyRecord& record) {
    if (const auto send = ParseSend(line, "open", lateLimit)) {
        record.open.push_back(*send);
        return record.open.size() <= kMostRecordedSends;
    }
    if (!record.addressed) return false;
    if (const auto send = ParseSend(line, "overdue", 2 * lateLimit)) {
        record.overdue.push_back(*send);
        return record.overdue.size() <= kMostRecordedOverdue;
    }
    if (const auto write = ParseWrite(line, lateLimit)) {
        record.writes.push_back(*write);
        return record.writes.size() <= kMostRecordedWrites;
    }
    return false;
}

// The checksum of a record's lines before its end line.
std::string Sum(std::string_view body) {
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(body.data(), static_cast<qsizetype>(body.size())), QCryptographicHash::Sha1);
    return hash.toHex().left(kSumDigits).toStdString();
}

// The lines before the end line, once the end line's sum is theirs; none when
// there is no end line, its sum is another, or anything but newlines follows.
std::optional<std::vector<std::string_view>> Lines(std::string_view text) {
    const std::string_view whole = text;
    std::vector<std::string_view> lines;
    while (lines.size() <
           kFixedLines + kMostRecordedSends + kMostRecordedOverdue + kMostRecordedWrites) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        const std::string_view line = text.substr(0, end);
        const size_t read = static_cast<size_t>(line.data() - whole.data());
        text.remove_prefix(end + 1);
        if (const auto sum = Field(line, kEnd)) {
            if (text.find_first_not_of('\n') != std::string_view::npos) return std::nullopt;
            if (*sum != Sum(whole.substr(0, read))) return std::nullopt;  // torn or changed
            return lines;
        }
        lines.push_back(line);
    }
    return std::nullopt;
}

}  // namespace

namespace {

constexpr char kBootIdFile[] = "/proc/sys/kernel/random/boot_id";

std::string BootId(const std::filesystem::path& bootIdFile) {
    std::string boot;
    std::ifstream id(bootIdFile);
    std::getline(id, boot);
    return IsBootId(boot) ? boot : kUnknownBoot;
}

std::chrono::milliseconds SinceBoot() {
    timespec since{};
    clock_gettime(CLOCK_BOOTTIME, &since);
    return std::chrono::seconds(since.tv_sec) +
           std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::nanoseconds(since.tv_nsec));
}

}  // namespace

BootTime BootClockNow() {
    return BootClockFrom(kBootIdFile);
}

BootTime BootClockFrom(const std::filesystem::path& bootIdFile) {
    return {BootId(bootIdFile), SinceBoot()};
}

std::function<BootTime()> BootClockOfThisBoot() {
    return [boot = BootId(kBootIdFile)] { return BootTime{boot, SinceBoot()}; };
}

std::optional<std::chrono::milliseconds> TimeSince(const BootTime& earlier, const BootTime& now) {
    if (earlier.boot != now.boot || now.boot == kUnknownBoot || earlier.sinceBoot > now.sinceBoot)
        return std::nullopt;
    return now.sinceBoot - earlier.sinceBoot;
}

bool OfEarlierBoot(const BootTime& earlier, const BootTime& now) {
    return earlier.boot != now.boot && earlier.boot != kUnknownBoot && now.boot != kUnknownBoot;
}

std::string ReplyRecordName(const std::string& card) {
    // The card's address comes from the screen or the relay: its hash names
    // the file, whatever characters it holds.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(card), QCryptographicHash::Sha1);
    return std::string(kRecordPrefix) + hash.toHex().left(24).toStdString() +
           std::string(kRecordSuffix);
}

std::filesystem::path ReplyRecordFile(const std::filesystem::path& folder,
                                      const std::string& card) {
    return folder / ReplyRecordName(card);
}

namespace {

// Appends numbers and words to one string: a record is written before every
// send, so its text is made without a stream.
class RecordText {
  public:
    explicit RecordText(std::string& text) : text_(text) {}
    RecordText& operator<<(std::string_view words) {
        text_.append(words);
        return *this;
    }
    RecordText& operator<<(char c) {
        text_.push_back(c);
        return *this;
    }
    template <typename Number>
    requires std::is_integral_v<Number> RecordText& operator<<(Number number) {
        char digits[24];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        text_.append(digits, end);
        return *this;
    }

  private:
    std::string& text_;
};

}  // namespace

std::string FormatReplyRecord(const ReplyRecord& record) {
    return FormatReplyRecordOf(record, Hex(record.card));
}

std::string FormatReplyRecordOf(const ReplyRecord& record, std::string_view cardHex) {
    std::string text;
    text.reserve(128 + 16 * (record.open.size() + record.overdue.size()) +
                 32 * record.writes.size());
    RecordText out(text);
    out << kHeader << "\ncard " << cardHex << "\nmark " << record.mark << "\nboot "
        << record.written.boot << "\nwritten " << record.written.sinceBoot.count() << '\n';
    for (const ReplyRecord::Send& send : record.open)
        out << "open " << send.kind << ' ' << send.age.count() << '\n';
    for (const ReplyRecord::Send& send : record.overdue)
        out << "overdue " << send.kind << ' ' << send.age.count() << '\n';
    for (const ReplyRecord::Write& write : record.writes) {
        if (write.last)
            out << "writes " << write.kind << ' ' << write.address << ' ' << *write.last;
        else
            out << "write " << write.kind << ' ' << write.address;
        out << ' ' << write.age.count() << '\n';
    }
    const std::string sum = Sum(text);
    out << kEnd << ' ' << sum << '\n';
    return text;
}

std::string ReplyRecordCardHex(const std::string& card) {
    return Hex(card);
}

std::optional<ReplyRecord> ParseReplyRecord(const std::string& bytes,
                                            std::chrono::milliseconds lateLimit) {
    if (bytes.size() > kMostReplyRecordBytes) return std::nullopt;
    const auto lines = Lines(bytes);
    if (!lines || lines->size() < kFixedLines - 1) return std::nullopt;
    ReplyRecord record;
    record.addressed = (*lines)[0] == kHeader;
    if (!record.addressed && (*lines)[0] != kUnaddressedHeader) return std::nullopt;
    const auto card = Field((*lines)[1], "card");
    const auto mark = Field((*lines)[2], "mark");
    const auto boot = Field((*lines)[3], "boot");
    const auto written = Field((*lines)[4], "written");
    long long writtenMs = 0;
    if (!card || !mark || !boot || !written || !ReadNumber(*mark, record.mark) ||
        record.mark == 0 || !IsBootId(*boot) || !ReadNumber(*written, writtenMs) || writtenMs < 0 ||
        writtenMs > kLatestRecordedMs)
        return std::nullopt;
    const QByteArray cardHex = QByteArray::fromStdString(std::string(*card));
    const QByteArray cardText = QByteArray::fromHex(cardHex);
    if (cardText.toHex() != cardHex) return std::nullopt;  // not hex digits
    record.card = cardText.toStdString();
    record.written = {std::string(*boot), std::chrono::milliseconds(writtenMs)};
    for (size_t i = kFixedLines - 1; i < lines->size(); ++i)
        if (!ParseLine((*lines)[i], lateLimit, record)) return std::nullopt;
    return record;
}

}  // namespace cardlink
