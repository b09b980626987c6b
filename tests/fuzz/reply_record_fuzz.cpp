// Any bytes as a card's reply record: a record is read only whole and within
// its bounds, what is read is written back as the same record, and the time
// since its writing is counted without overflow whatever it says.
#include <chrono>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "link/reply_record.h"

using fuzzcheck::Check;
using namespace cardlink;
using namespace std::chrono_literals;

namespace {

bool SameSends(const std::vector<ReplyRecord::Send>& a, const std::vector<ReplyRecord::Send>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].age != b[i].age) return false;
    return true;
}

bool SameRecord(const ReplyRecord& a, const ReplyRecord& b) {
    if (a.card != b.card || a.mark != b.mark || a.written.boot != b.written.boot ||
        a.written.sinceBoot != b.written.sinceBoot || !SameSends(a.open, b.open) ||
        !SameSends(a.overdue, b.overdue) || a.writes.size() != b.writes.size())
        return false;
    for (size_t i = 0; i < a.writes.size(); ++i)
        if (a.writes[i].kind != b.writes[i].kind || a.writes[i].address != b.writes[i].address ||
            a.writes[i].age != b.writes[i].age || a.writes[i].last != b.writes[i].last)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    constexpr auto kLateLimit = 30s;
    const auto record = ParseReplyRecord(bytes, kLateLimit);
    if (!record) return 0;

    Check(size <= kMostReplyRecordBytes);
    Check(bytes.back() == '\n');
    Check(record->mark != 0);
    Check(!record->written.boot.empty());
    Check(record->written.sinceBoot >= 0ms &&
          record->written.sinceBoot.count() <= kLatestRecordedMs);
    Check(record->open.size() <= kMostRecordedSends);
    for (const ReplyRecord::Send& send : record->open) {
        Check(send.kind >= 0 && send.kind < kMostRecordedKinds);
        Check(send.age >= 0ms && send.age <= kLateLimit);
    }
    Check(record->overdue.size() <= kMostRecordedOverdue);
    for (const ReplyRecord::Send& send : record->overdue) {
        Check(send.kind >= 0 && send.kind < kMostRecordedKinds);
        Check(send.age >= 0ms && send.age <= 2 * kLateLimit);
    }
    Check(record->writes.size() <= kMostRecordedWrites);
    for (const ReplyRecord::Write& write : record->writes) {
        Check(write.kind >= 0 && write.kind < kMostRecordedKinds);
        Check(write.address >= -1 && write.address <= kHighestRecordedAddress);
        Check(write.age >= 0ms && write.age <= kLateLimit);
        // A span reaches two blocks or more, from a block on.
        Check(!write.last || (write.address >= 0 && *write.last > write.address &&
                              *write.last <= kHighestRecordedAddress));
    }
    Check(record->addressed || (record->overdue.empty() && record->writes.empty()));

    const std::string again = FormatReplyRecord(*record);
    const auto reread = ParseReplyRecord(again, kLateLimit);
    Check(reread.has_value() && SameRecord(*record, *reread));
    // Numbers may come with leading zeros and the record with padding: what
    // is written back is never longer.
    Check(again.size() <= bytes.size());

    // The time since, from the earliest and the latest moment a record names.
    for (const auto now : {0ms, std::chrono::milliseconds(kLatestRecordedMs)}) {
        const auto since = TimeSince(record->written, {record->written.boot, now});
        Check(!since || (*since >= 0ms && *since + record->written.sinceBoot == now));
        if (since)
            for (const ReplyRecord::Send& send : record->open) Check(send.age + *since >= send.age);
    }
    return 0;
}
