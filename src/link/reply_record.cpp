#include "link/reply_record.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QIODevice>
#include <QRandomGenerator>
#include <charconv>
#include <sstream>
#include <string_view>
#include <system_error>

#include "core/file_io.h"

namespace cardlink {

namespace {

constexpr std::string_view kHeader = "vorlenta-replies 1";
// A record is a few dozen lines; anything much larger is not one.
constexpr qint64 kMostBytes = 32 * 1024;
constexpr size_t kMostSends = 1024;
constexpr int kMostKinds = 64;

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

std::optional<ReplyRecord::Send> ParseSend(std::string_view line,
                                           std::chrono::milliseconds lateLimit) {
    const auto value = Field(line, "open");
    if (!value) return std::nullopt;
    const auto space = value->find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    ReplyRecord::Send send;
    long long age = 0;
    if (!ReadNumber(value->substr(0, space), send.kind) ||
        !ReadNumber(value->substr(space + 1), age))
        return std::nullopt;
    if (send.kind < 0 || send.kind >= kMostKinds || age < 0 || age > lateLimit.count())
        return std::nullopt;
    send.age = std::chrono::milliseconds(age);
    return send;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

uint64_t NewMark() {
    uint64_t mark = 0;
    while (mark == 0) mark = QRandomGenerator::global()->generate64();
    return mark;
}

}  // namespace

std::filesystem::path ReplyRecordFile(const std::filesystem::path& folder,
                                      const std::string& card) {
    // The card's address comes from the screen or the relay: its hash names
    // the file, whatever characters it holds.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(card), QCryptographicHash::Sha1);
    return folder / ("card-" + hash.toHex().left(24).toStdString() + ".replies");
}

std::string FormatReplyRecord(const ReplyRecord& record) {
    std::ostringstream out;
    out << kHeader << "\ncard " << Hex(record.card) << "\nmark " << record.mark << "\nwritten "
        << std::chrono::duration_cast<std::chrono::milliseconds>(record.written.time_since_epoch())
               .count()
        << '\n';
    for (const ReplyRecord::Send& send : record.open)
        out << "open " << send.kind << ' ' << send.age.count() << '\n';
    return out.str();
}

std::optional<ReplyRecord> ParseReplyRecord(const std::string& bytes,
                                            std::chrono::milliseconds lateLimit) {
    if (bytes.size() > static_cast<size_t>(kMostBytes)) return std::nullopt;
    const std::vector<std::string_view> lines = Lines(bytes);
    if (lines.size() < 4 || lines.size() > 4 + kMostSends || lines[0] != kHeader)
        return std::nullopt;
    ReplyRecord record;
    const auto card = Field(lines[1], "card");
    const auto mark = Field(lines[2], "mark");
    const auto written = Field(lines[3], "written");
    long long writtenMs = 0;
    if (!card || !mark || !written || !ReadNumber(*mark, record.mark) || record.mark == 0 ||
        !ReadNumber(*written, writtenMs))
        return std::nullopt;
    const QByteArray cardHex = QByteArray::fromStdString(std::string(*card));
    const QByteArray cardText = QByteArray::fromHex(cardHex);
    if (cardText.toHex() != cardHex) return std::nullopt;  // not hex digits
    record.card = cardText.toStdString();
    record.written = std::chrono::system_clock::time_point(std::chrono::milliseconds(writtenMs));
    for (size_t i = 4; i < lines.size(); ++i) {
        const auto send = ParseSend(lines[i], lateLimit);
        if (!send) return std::nullopt;
        record.open.push_back(*send);
    }
    return record;
}

void TakeOverReplyRecord(ReplyLedger& ledger, const std::filesystem::path& folder,
                         const std::string& card, ReplyLedger::TimePoint now,
                         std::chrono::system_clock::time_point wallNow) {
    const std::filesystem::path file = ReplyRecordFile(folder, card);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    const auto bytes = core::ReadWholeFile(file.string(), kMostBytes);
    if (!bytes.ok()) return;
    const auto record = ParseReplyRecord(bytes.value().toStdString(), ledger.LateLimit());
    if (!record || record->card != card || record->mark == ledger.RecordMark()) return;
    // A wall clock set back since the writing counts as no time passed.
    const auto passed =
        std::max(std::chrono::duration_cast<std::chrono::milliseconds>(wallNow - record->written),
                 std::chrono::milliseconds(0));
    for (const ReplyRecord::Send& send : record->open) {
        const auto age = send.age + passed;
        if (age < ledger.LateLimit()) ledger.Adopt(send.kind, now - age);
    }
    ledger.SetRecordMark(record->mark);
}

std::string LeaveReplyRecord(ReplyLedger& ledger, const std::filesystem::path& folder,
                             const std::string& card, ReplyLedger::TimePoint now,
                             std::chrono::system_clock::time_point wallNow) {
    const std::filesystem::path file = ReplyRecordFile(folder, card);
    ReplyRecord record{card, NewMark(), wallNow, {}};
    for (const ReplyLedger::OpenSend& send : ledger.OpenSends(now))
        record.open.push_back(
            {send.kind, std::chrono::duration_cast<std::chrono::milliseconds>(now - send.sent)});
    std::error_code error;
    if (record.open.empty()) {
        std::filesystem::remove(file, error);
        ledger.SetRecordMark(0);
        return error ? error.message() : std::string();
    }
    // More than a record holds never stays open; were it so, the newest live longest.
    if (record.open.size() > kMostSends)
        record.open.erase(record.open.begin(),
                          record.open.end() - static_cast<std::ptrdiff_t>(kMostSends));
    std::filesystem::create_directories(folder, error);
    // The runtime folder is the user's own; the fallback is made so.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    // Flushed, not synced: the record matters for 30 s, less than a restart
    // of the computer takes.
    const QByteArray bytes = QByteArray::fromStdString(FormatReplyRecord(record));
    const auto written = core::WriteFileAtomically(
        file.string(), [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); },
        core::Sync::Flushed);
    if (!written.ok()) return written.failure().message;
    ledger.SetRecordMark(record.mark);
    return {};
}

}  // namespace cardlink
