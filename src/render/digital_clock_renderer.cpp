/*
 * Builds a digital clock picture. The record's flags and date style choose which of the date,
 * weekday and time lines are written and with which marks, and each numeric field gets a rectangle
 * the size of two digits as its line is built. The lines are then set in one row or stacked and
 * drawn on black. The field rectangles start relative to their line and are shifted by the line's
 * placement, and RenderDigitalClock copies them into `layout` after drawing.
 */
#include "render/digital_clock_renderer.h"

#include <QString>
#include <algorithm>

namespace render {

namespace {

// Other hides year, month and day alike; only the weekday and time can then show.
enum class DateStyle { Suffix, Slash, Dash, Other };

// Matched against exact sample texts; any other text gives Other.
DateStyle DateStyleOf(const std::string& fengg) {
    if (fengg == "2009年01月01号") return DateStyle::Suffix;
    if (fengg == "2009/01/01") return DateStyle::Slash;
    if (fengg == "2009-01-01") return DateStyle::Dash;
    return DateStyle::Other;
}

// Keeps the last two digits and pads to two: 2024 gives "24" and 7 gives "07".
std::string TwoDigits(int value) {
    return QString::number(value % 100).rightJustified(2, u'0').toStdString();
}

// The weekday character of a date, Sunday "日" .. Saturday "六".
std::string WeekdayCharacter(const QDate& date) {
    static const char* const kNames[] = {"一", "二", "三", "四", "五", "六", "日"};
    return kNames[date.dayOfWeek() - 1];
}

// Adds in the rectangle's own 16-bit word.
void AddX(core::ClockRect& r, int dx) {
    r.x = static_cast<int16_t>(r.x + dx);
}

// Holds references to the font and measures, so it must not outlive them; here both outlive the
// layout call.
class LineBuilder {
  public:
    LineBuilder(const platform::FontSpec& font, const FontMeasures& measures)
        : font_(font), measures_(measures) {}

    int Width(const std::string& text) const { return measures_.Width(font_, text); }

    // Sets `rect` to one value's size of `sample` at x.
    void Size(core::ClockRect& rect, int x, const char* sample) const {
        const QSize size = measures_.Extent(font_, sample);
        rect.x = static_cast<int16_t>(x);
        rect.w = static_cast<uint16_t>(size.width());
        rect.h = static_cast<uint16_t>(size.height());
    }

    // Appends a field with a suffix: the line so far gives the field's x.
    void AppendWithSuffix(std::string& line, core::ClockRect& rect, const std::string& digits,
                          const char* suffix) const {
        // x is measured before the field is appended, so it is the end of the text so far: after
        // "24年" the month starts at Width("24年"). The rectangle covers the sample digits only, not
        // the suffix.
        const int x = line.empty() ? 0 : measures_.Width(font_, line);
        line += digits + suffix;
        Size(rect, x, "09");
    }

    // Appends a field after a separator, when the line is not empty.
    void AppendSeparated(std::string& line, core::ClockRect& rect, const std::string& digits,
                         const char* separator) const {
        int x = 0;
        if (!line.empty()) {
            // The separator goes in before measuring, so x falls after it: after "24" with "/" the
            // month's x is Width("24/"). The first field of a line has no separator and x 0.
            line += separator;
            x = measures_.Width(font_, line);
        }
        line += digits;
        Size(rect, x, "09");
    }

  private:
    const platform::FontSpec& font_;
    const FontMeasures& measures_;
};

struct Lines {
    std::string date, weekday, time;
};

struct FieldDigits {
    std::string year, month, day, hour, minute, second;
};

FieldDigits DigitsAt(const core::Shiz& clock, const QDateTime& now, bool placeholders) {
    const bool twoDigitYear = clock.nianf == "2";
    // The weekday still follows `now` even with placeholders, because BuildLines takes today's
    // date apart from these digits.
    if (placeholders) return {twoDigitYear ? "00" : "2000", "00", "00", "00", "00", "00"};
    const QDate d = now.date();
    const QTime t = now.time();
    const std::string yy = TwoDigits(d.year());
    // A four-digit year is "20" followed by the two-digit year, so 2024 gives "2024".
    return {twoDigitYear ? yy : "20" + yy, TwoDigits(d.month()),  TwoDigits(d.day()),
            TwoDigits(t.hour()),           TwoDigits(t.minute()), TwoDigits(t.second())};
}

Lines BuildLines(const core::Shiz& clock, const FieldDigits& digits, const QDate& today,
                 const LineBuilder& b, std::array<core::ClockRect, core::kClockFieldCount>& r) {
    Lines lines;
    const DateStyle style = DateStyleOf(clock.fengg);
    const bool suffix = style == DateStyle::Suffix;
    const char* dateSeparator = style == DateStyle::Dash ? "-" : "/";
    const auto shown = [](const std::string& flag) { return flag == "y"; };
    // Every rectangle starts zeroed, so a hidden field keeps size 0 and only receives the line's
    // shift.
    r.fill(core::ClockRect{});

    if (shown(clock.gouc_n) && style != DateStyle::Other) {
        lines.date = suffix ? digits.year + "年" : digits.year;
        // Of a four-digit year the card draws the last two digits; "20" stays
        // in the picture.
        b.Size(r[core::kFieldYear], clock.nianf == "2" ? 0 : b.Width("20"), "09");
    }
    const auto dateField = [&](const std::string& flag, core::ClockField field,
                               const std::string& value, const char* mark, bool markAtStart) {
        if (!shown(flag) || style == DateStyle::Other) return;
        if (suffix) {
            const bool starts = lines.date.empty();
            // In the suffix style the month always carries "月", while the day drops "日" when it
            // opens the line; with year and month hidden, the date line is just "01".
            b.AppendWithSuffix(lines.date, r[field], value, starts && !markAtStart ? "" : mark);
        } else {
            b.AppendSeparated(lines.date, r[field], value, dateSeparator);
        }
    };
    dateField(clock.gouc_y, core::kFieldMonth, digits.month, "月", true);
    dateField(clock.gouc_r, core::kFieldDay, digits.day, "日", false);

    if (shown(clock.gouc_xq)) {
        lines.weekday = "星期" + WeekdayCharacter(today);
        // The weekday's rectangle starts after "星期" and takes the size of one weekday character.
        b.Size(r[core::kFieldWeek], b.Width("星期"), "一");
    }
    if (shown(clock.gouc_s)) {
        lines.time = suffix ? digits.hour + "时" : digits.hour;
        // The hour opens the time line at x 0; the minute and second follow with "分" and "秒", or
        // after ":".
        b.Size(r[core::kFieldHour], 0, "09");
    }
    const auto timeField = [&](const std::string& flag, core::ClockField field,
                               const std::string& value, const char* mark) {
        if (!shown(flag)) return;
        if (suffix)
            b.AppendWithSuffix(lines.time, r[field], value, mark);
        else
            b.AppendSeparated(lines.time, r[field], value, ":");
    };
    timeField(clock.gouc_f, core::kFieldMinute, digits.minute, "分");
    timeField(clock.gouc_m, core::kFieldSecond, digits.second, "秒");
    return lines;
}

}  // namespace

bool DrawsClockPlaceholders(const std::string& mode) {
    return mode == "脱机+单色" || mode == "脱机+双色" || mode == "脱机+单色(任意分区)" ||
           mode == "脱机+双色(任意分区)";
}

DigitalClockLayout DigitalClockLayoutOf(const core::Shiz& clock, const platform::FontSpec& font,
                                        int width, int height, const QDateTime& now,
                                        bool placeholders, const FontMeasures& measures) {
    DigitalClockLayout out;
    auto& r = out.fieldRects;
    const LineBuilder builder(font, measures);
    const Lines lines =
        BuildLines(clock, DigitsAt(clock, now, placeholders), now.date(), builder, r);

    const QSize s1 = measures.Extent(font, lines.date);
    const QSize s2 = measures.Extent(font, lines.weekday);
    const QSize s3 = measures.Extent(font, lines.time);
    const int w1 = s1.width(), w2 = s2.width(), w3 = s3.width();
    const int h1 = s1.height(), h2 = s2.height(), h3 = s3.height();
    // n counts only the lines that have width, so an empty line takes no gap.
    const int n = (w1 != 0) + (w2 != 0) + (w3 != 0);
    const auto dateFields = {core::kFieldYear, core::kFieldMonth, core::kFieldDay};
    const auto timeFields = {core::kFieldHour, core::kFieldMinute, core::kFieldSecond};

    if (clock.fenh == "单行") {
        // In one row every line sits at the height that centres one sample character, not at the
        // lines' own heights.
        const int y = height / 2 - measures.Height(font, "杜") / 2;
        const int gap = std::max((width - w1 - w2 - w3) / (n + 1), 0);
        int acc = 0;
        for (auto f : dateFields) AddX(r[f], gap);
        if (w1 != 0) {
            out.texts.push_back({gap, y, lines.date});
            acc = gap;
        }
        // The field rectangles move with their line even when that line is empty.
        AddX(r[core::kFieldWeek], w1 + gap + acc);
        if (w2 != 0) {
            out.texts.push_back({w1 + gap + acc, y, lines.weekday});
            acc += gap;
        }
        for (auto f : timeFields) AddX(r[f], w1 + w2 + gap + acc);
        if (w3 != 0) out.texts.push_back({w1 + w2 + gap + acc, y, lines.time});
        for (auto& rect : r) rect.y = static_cast<int16_t>(y);
        return out;
    }
    const int gy = std::max((height - h1 - h2 - h3) / (n + 1), 0);
    int acc = 0;
    const int x1 = std::max(width / 2 - w1 / 2, 0);
    for (auto f : dateFields) {
        AddX(r[f], x1);
        r[f].y = static_cast<int16_t>(gy);
    }
    if (w1 != 0) {
        out.texts.push_back({x1, gy, lines.date});
        acc = gy;
    }
    const int x2 = std::max(width / 2 - w2 / 2, 0);
    AddX(r[core::kFieldWeek], x2);
    r[core::kFieldWeek].y = static_cast<int16_t>(h1 + gy + acc);
    if (w2 != 0) {
        out.texts.push_back({x2, h1 + gy + acc, lines.weekday});
        acc += gy;
    }
    const int x3 = std::max(width / 2 - w3 / 2, 0);
    for (auto f : timeFields) {
        AddX(r[f], x3);
        r[f].y = static_cast<int16_t>(h1 + h2 + gy + acc);
    }
    if (w3 != 0) out.texts.push_back({x3, h1 + h2 + gy + acc, lines.time});
    return out;
}

core::Result<void> RenderDigitalClock(core::Shiz& clock, int width, int height,
                                      const QDateTime& now, bool placeholders,
                                      core::ClockLayout& layout, const FontMeasures& measures,
                                      platform::Bitmap& picture) {
    // A font that does not convert returns before the picture is touched.
    auto font = RecordFont(clock.zit, clock.dax, clock.b, clock.i, clock.u, clock.yans);
    if (!font.ok()) return font.failure();
    const platform::FontSpec spec = font.value();
    const DigitalClockLayout placed =
        DigitalClockLayoutOf(clock, spec, width, height, now, placeholders, measures);
    picture.SetSize(width, height);
    platform::Canvas canvas(picture);
    canvas.SetBrush(0x000000);
    canvas.FillRect({0, 0, width, height});
    canvas.SetFont(spec);
    DrawPlacedTexts(canvas, placed.texts);
    // The field rectangles reach `layout` only after a successful drawing.
    layout.fieldRects = placed.fieldRects;
    return core::Done();
}

}  // namespace render
