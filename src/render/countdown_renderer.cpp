/*
 * Turns a countdown record into a picture. Its six target texts become a local date and time, the
 * distance from now to that moment becomes a count line in the record's units, and that line and
 * the record's fixed text are placed on the window and drawn in the record's font on black.
 * RenderCountdown runs these steps in order and stops at the first failure, before the picture is
 * resized.
 */
#include "render/countdown_renderer.h"

#include <algorithm>
#include <limits>

#include "core/conversion_messages.h"
#include "core/field_values.h"

namespace render {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
constexpr std::string_view kTargetDateField = "目标日期";
constexpr std::string_view kTargetTimeField = "目标时间";

// A wall-clock time as milliseconds, without time-zone shifts: the count is
// the difference of the two clock readings.
int64_t WallClockMs(const QDateTime& t) {
    return QDateTime(t.date(), t.time(), Qt::UTC).toMSecsSinceEpoch();
}

}  // namespace

// All six texts are read before the reader's error is checked, and the date is checked before the
// time, so numbers wrong in both give only the date's message.
core::Result<QDateTime> CountdownTarget(const core::Jis& c) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    NumberReader numbers;
    numbers.Read("起始日期的年", c.daod_nian, year);
    numbers.Read("起始日期的月", c.daod_yue, month);
    numbers.Read("起始日期的日", c.daod_ri, day);
    numbers.Read("起始时间的时", c.daod_shi, hour);
    numbers.Read("起始时间的分", c.daod_fen, minute);
    numbers.Read("起始时间的秒", c.daod_miao, second);
    if (numbers.Error()) return *numbers.Error();
    if (!core::IsCalendarDate(year, month, day))
        return core::Failure{core::ForField(kTargetDateField, core::NotADate(year, month, day))};
    if (!core::IsTimeOfDay(hour, minute, second))
        return core::Failure{
            core::ForField(kTargetTimeField, core::NotATime(hour, minute, second))};
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// The distance is taken as positive, so past the target the same units count up. Worked:
// 90,061,000 ms is 1 day with 3,661,000 ms left, so 1 h, 1 min and 1 s. With every unit on the
// line is "1天1小时1分1秒", with days off it is "25小时1分1秒", and with only seconds on it is "90061秒".
// With no unit on, the line is empty.
std::string CountLine(const core::Jis& c, int64_t apart) {
    const int64_t ms = apart < 0 ? -apart : apart;
    const int64_t days = ms / kMsPerDay;
    const int64_t rest = ms % kMsPerDay;
    const int64_t h = rest / 3'600'000;
    const int64_t n = rest / 60'000 % 60;
    const int64_t s = rest / 1000 % 60;
    std::string line;
    const bool showDays = c.tians == 1, showHours = c.xiaos == 1;
    const bool showMinutes = c.fenz == 1, showSeconds = c.miao == 1;
    const auto part = [&line](int64_t value, const char* unit) {
        line += std::to_string(value) + unit;
    };
    if (showDays) part(days, "天");
    if (showHours) part(showDays ? h : h + 24 * days, "小时");
    if (showMinutes) part(showDays || showHours ? n : (24 * days + h) * 60 + n, "分");
    if (showSeconds)
        part(showDays || showHours || showMinutes ? s : ((24 * days + h) * 60 + n) * 60 + s, "秒");
    return line;
}

std::vector<PlacedText> CountdownLayout(const core::Jis& c, const std::string& count,
                                        const platform::FontSpec& font, int width, int height,
                                        const FontMeasures& measures) {
    const QSize fixed = measures.Extent(font, c.gud);
    const QSize counted = measures.Extent(font, count);
    const int wf = fixed.width(), hf = fixed.height();
    const int wt = counted.width(), ht = counted.height();
    const int k = (wf != 0) + (wt != 0);
    std::vector<PlacedText> placed;
    int acc = 0;
    // On one line both texts sit at the height that centres the fixed text, with equal gaps around
    // them. Worked: width 128, fixed text 40 wide and count 48 wide give a gap of (128-40-48)/3 =
    // 13, so the fixed text goes at x 13 and the count at 40+13+13 = 66. With no fixed text k is
    // 1, and the count goes at (128-48)/2 = 40, centred.
    if (c.duoh == 0) {
        const int y = height / 2 - hf / 2;
        // A fixed text of any width: the sums are taken past an int.
        const int gap =
            static_cast<int>(std::max<int64_t>((int64_t{width} - wf - wt) / (k + 1), 0));
        if (wf != 0) {
            placed.push_back({gap, y, c.gud});
            acc = gap;
        }
        const int64_t countX = int64_t{wf} + gap + acc;
        if (wt != 0)
            placed.push_back(
                {static_cast<int>(std::min<int64_t>(countX, std::numeric_limits<int>::max())), y,
                 count});
        return placed;
    }
    // Stacked, each text is centred across with equal vertical gaps: height 64 and two texts 16
    // high give gy 10, so the fixed text goes at y 10 and the count at 16+10+10 = 36.
    const int gy = std::max((height - hf - ht) / (k + 1), 0);
    if (wf != 0) {
        placed.push_back({std::max(width / 2 - wf / 2, 0), gy, c.gud});
        acc = gy;
    }
    if (wt != 0) placed.push_back({std::max(width / 2 - wt / 2, 0), hf + gy + acc, count});
    return placed;
}

core::Result<void> RenderCountdown(core::Jis& c, int width, int height, const QDateTime& now,
                                   const FontMeasures& measures, platform::Bitmap& picture) {
    auto font = RecordFont(c.zit, c.dax, c.b, c.i, c.u, c.yans);
    if (!font.ok()) return font.failure();
    const auto target = CountdownTarget(c);
    if (!target.ok()) return target.failure();
    const platform::FontSpec spec = font.value();
    // The fixed text is checked before the picture is resized, so a refusal leaves the old picture
    // as it was.
    if (!measures.LongWidth(spec, c.gud)) return core::Failure{UndrawableTextMessage()};
    // Positive while the target lies ahead of now, negative after it.
    const int64_t apart = WallClockMs(target.value()) - WallClockMs(now);
    const auto placed = CountdownLayout(c, CountLine(c, apart), spec, width, height, measures);
    picture.SetSize(width, height);
    platform::Canvas canvas(picture);
    canvas.SetBrush(0x000000);
    canvas.FillRect({0, 0, width, height});
    canvas.SetFont(spec);
    DrawPlacedTexts(canvas, placed);
    return core::Done();
}

}  // namespace render
