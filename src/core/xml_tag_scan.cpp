#include "core/xml_tag_scan.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/document_limits.h"
#include "core/project_counts.h"
#include "core/xml_element_text.h"
#include "core/xml_text.h"
#include "platform/quoted_input.h"

namespace core {

namespace {

// Character data as the parser makes it.
struct XmlRun {
    int64_t characters = 0;
    bool blank = true;
};

// Whether a character reference ("&#32;", "&#x9;") stands for a blank.
bool IsBlankReference(QStringView reference) {
    if (!reference.startsWith(u"&#") || !reference.endsWith(u';')) return false;
    const bool hex = reference.startsWith(u"&#x");
    const QStringView digits = reference.sliced(hex ? 3 : 2).chopped(1);
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    return ok && !digits.isEmpty() && digits.front().isLetterOrNumber() &&
           IsXmlBlank(QChar(static_cast<char16_t>(value <= 0xFFFF ? value : 0)));
}

// The decoded document (core/xml_text.h) as the scan reads it.
class Units {
  public:
    explicit Units(QStringView text) : text_(text) {}

    // What the parser makes of the units [from, to): its characters, each
    // reference ("&amp;", "&#x540D;") one where `references` (not in a CDATA
    // section), a line end CR LF one, as the parser makes it one LF, and a
    // pair of surrogates one; and whether all of them are blanks, a
    // reference to one ("&#32;") among them.
    XmlRun Measure(qsizetype from, qsizetype to, bool references) const {
        XmlRun run;
        for (qsizetype i = from; i < to; ++i) {
            const QChar unit = text_[i];
            if (references && unit == u'&') {
                qsizetype end = i + 1;
                while (end < to && text_[end] != u';') ++end;
                end = std::min(to, end + 1);
                run.blank = run.blank && IsBlankReference(text_.sliced(i, end - i));
                ++run.characters;
                i = end - 1;
                continue;
            }
            run.blank = run.blank && IsXmlBlank(unit);
            if (unit.isLowSurrogate()) continue;
            if (unit == u'\r' && i + 1 < to && text_[i + 1] == u'\n') continue;
            ++run.characters;
        }
        return run;
    }

    qsizetype Count() const { return text_.size(); }
    // The first `what` at or after i; the count when there is none.
    qsizetype IndexOf(std::u16string_view what, qsizetype i) const {
        const qsizetype at = text_.indexOf(QStringView(what), std::min(i, text_.size()));
        return at < 0 ? text_.size() : at;
    }
    char16_t At(qsizetype i) const { return i < text_.size() ? text_[i].unicode() : 0; }
    bool Starts(qsizetype i, std::u16string_view text) const {
        return text_.sliced(std::min(i, text_.size())).startsWith(QStringView(text));
    }
    // The units [from, to) as text.
    std::string Text(qsizetype from, qsizetype to) const {
        return text_.sliced(from, to - from).toString().toStdString();
    }
    // The line of unit i as the parser counts lines: a line end is LF, CR LF
    // or a CR alone.
    long long LineOf(qsizetype i) const {
        long long line = 1;
        for (qsizetype k = 0; k < i && k < text_.size(); ++k)
            if (text_[k] == u'\n' || (text_[k] == u'\r' && At(k + 1) != u'\n')) ++line;
        return line;
    }

  private:
    QStringView text_;
};

bool IsNameEnd(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'/' || c == u'>' ||
           c == u'=';
}

// The unit after the first `end` at or after i (the count when there is none).
qsizetype After(const Units& units, qsizetype i, std::u16string_view end) {
    const qsizetype at = units.IndexOf(end, i);
    return at == units.Count() ? at : at + static_cast<qsizetype>(end.size());
}

// The depths the reader keeps: root (1), screen (2), program (3), window (4),
// item (5).
constexpr int64_t kStoredDepth = kXmlItemDepth;

// A value longer than kMaxXmlValueChars: where, and how long.
struct LongValue {
    XmlValuePlace kind;
    qsizetype nameStart;  // the element's name
    qsizetype nameEnd;
    int64_t characters;
};

// A comment, instruction or run of text past kMaxXmlRunChars.
struct LongRun {
    XmlRunKind kind;
    qsizetype start;
    int64_t characters;
};

class ShapeScan {
  public:
    explicit ShapeScan(const Units& units) : units_(units) {}

    void Run();

    std::optional<CrowdedTag> crowded;
    std::optional<LongValue> longValue;
    std::optional<LongRun> longRun;
    // Where a document type declaration starts; the scan ends there.
    std::optional<qsizetype> doctype;
    // Every start tag, by its depth.
    ProjectTally parts;

    std::string NameOf(qsizetype start, qsizetype end) const {
        // Only its start is ever shown.
        constexpr qsizetype kShown = 64;
        return units_.Text(start, std::min(end, start + kShown));
    }
    long long LineOf(qsizetype i) const { return units_.LineOf(i); }

  private:
    qsizetype TagEnd(qsizetype i, int& equals, const LongValue& where);
    void Long(LongValue value) {
        if (!longValue) longValue = value;
    }
    // The characters of the units [from, to) when they are more than a
    // value may hold; a character takes at least one unit, so fewer units
    // are never counted.
    std::optional<int64_t> TooLong(qsizetype from, qsizetype to, bool references,
                                   int64_t most = kMaxXmlValueChars) const {
        if (to - from <= most) return std::nullopt;
        const int64_t characters = units_.Measure(from, to, references).characters;
        if (characters <= most) return std::nullopt;
        return characters;
    }
    // The markup or text [from, to) begun at `start`, checked against
    // kMaxXmlRunChars.
    void Bound(XmlRunKind kind, qsizetype start, qsizetype from, qsizetype to, bool references) {
        if (longRun) return;
        if (const auto length = TooLong(from, to, references, kMaxXmlRunChars))
            longRun = LongRun{kind, start, *length};
    }
    // Character data of the element open, counted into its text.
    void Text(qsizetype from, qsizetype to, bool references) {
        if (!Counted()) return;
        const XmlRun run = units_.Measure(from, to, references);
        texts_[static_cast<size_t>(depth_)].AddRun(run.characters, run.blank);
    }
    // A tag ends the open element's stretch of text.
    void Tag() {
        if (Counted()) texts_[static_cast<size_t>(depth_)].EndStretch();
    }
    // The open element ends: its text is whole.
    void Close() {
        Tag();
        if (!Counted()) return;
        const int64_t length = texts_[static_cast<size_t>(depth_)].Length();
        if (length <= kMaxXmlValueChars) return;
        const auto [nameStart, nameEnd] = open_[static_cast<size_t>(depth_)];
        Long({XmlValuePlace::Text, nameStart, nameEnd, length});
    }
    bool Counted() const { return depth_ >= 1 && depth_ <= kStoredDepth && !longValue; }
    const Units& units_;
    int64_t depth_ = 0;
    std::array<std::pair<qsizetype, qsizetype>, kStoredDepth + 1> open_{};
    std::array<ElementTextCount, kStoredDepth + 1> texts_{};
};

// The unit after the '>' that ends the markup at i, quoted values passed
// over; counts the '=' between (one a attribute) into `equals`.
qsizetype ShapeScan::TagEnd(qsizetype i, int& equals, const LongValue& where) {
    while (i < units_.Count()) {
        const char16_t c = units_.At(i);
        if (c == u'>') return i + 1;
        if (c == u'"' || c == u'\'') {
            const qsizetype end = After(units_, i + 1, std::u16string_view(&c, 1));
            if (const auto length = longValue ? std::nullopt : TooLong(i + 1, end - 1, true)) {
                LongValue value = where;
                value.characters = *length;
                Long(value);
            }
            i = end;
            continue;
        }
        // Counted no further than one past the limit.
        if (c == u'=' && equals <= kMaxXmlAttributes) ++equals;
        ++i;
    }
    return i;
}

void ShapeScan::Run() {
    qsizetype i = 0;
    while (i < units_.Count()) {
        if (units_.At(i) != u'<') {
            const qsizetype start = i;
            i = units_.IndexOf(u"<", i);
            Bound(XmlRunKind::Text, start, start, i, true);
            Text(start, i, true);
            continue;
        }
        int equals = 0;
        const LongValue none{XmlValuePlace::Attribute, 0, 0, 0};
        if (units_.Starts(i, u"<!--")) {
            const qsizetype start = i;
            i = After(units_, i + 4, u"-->");
            Bound(XmlRunKind::Comment, start, start + 4, std::max(start + 4, i - 3), false);
        } else if (units_.Starts(i, u"<![CDATA[")) {
            const qsizetype start = i + 9;
            i = After(units_, start, u"]]>");
            Bound(XmlRunKind::Text, start - 9, start, std::max(start, i - 3), false);
            Text(start, std::max(start, i - 3), false);
        } else if (units_.Starts(i, u"<?")) {
            const qsizetype start = i;
            i = After(units_, i + 2, u"?>");
            Bound(XmlRunKind::Instruction, start, start + 2, std::max(start + 2, i - 2), false);
        } else if (units_.Starts(i, u"</")) {
            i = TagEnd(i + 2, equals, none);
            Close();
            if (depth_ > 0) --depth_;
        } else if (units_.Starts(i, u"<!DOCTYPE")) {
            // Refused whatever it declares: the parser would read all of its
            // internal subset first, at a cost that grows faster than it.
            doctype = i;
            return;
        } else if (units_.Starts(i, u"<!")) {
            i = TagEnd(i + 2, equals, none);
        } else {
            Tag();
            const qsizetype start = i;
            qsizetype nameEnd = i + 1;
            while (nameEnd < units_.Count() && !IsNameEnd(units_.At(nameEnd))) ++nameEnd;
            if (const auto length = longValue ? std::nullopt : TooLong(start + 1, nameEnd, false))
                Long({XmlValuePlace::ElementName, start + 1, nameEnd, *length});
            i = TagEnd(nameEnd, equals, {XmlValuePlace::Attribute, start + 1, nameEnd, 0});
            if (equals > kMaxXmlAttributes && !crowded)
                crowded = CrowdedTag{NameOf(start + 1, nameEnd), units_.LineOf(start)};
            const int64_t depth = depth_ + 1;
            parts.AddElement(depth);
            const bool empty = i >= 2 && units_.At(i - 2) == u'/';
            if (!empty) {
                depth_ = depth;
                if (depth <= kStoredDepth) {
                    open_[static_cast<size_t>(depth)] = {start + 1, nameEnd};
                    texts_[static_cast<size_t>(depth)] = {};
                }
            }
        }
    }
}

}  // namespace

std::string LongXmlValue(XmlValuePlace place, long long line, const std::string& element,
                         int64_t length) {
    const std::string where = "第 " + std::to_string(line) + " 行";
    const std::string name = platform::QuotedInput(element);
    const std::string said = ValueTooLong(length).value_or("");
    switch (place) {
        case XmlValuePlace::ElementName:
            return where + "的元素名" + name + said;
        case XmlValuePlace::Attribute:
            return where + "的元素" + name + "的属性值" + said;
        case XmlValuePlace::Text:
            break;
    }
    return where + "起的元素" + name + "的文字" + said;
}

std::string LongXmlRun(XmlRunKind kind, long long line, int64_t length) {
    const char* what = kind == XmlRunKind::Comment       ? "注释"
                       : kind == XmlRunKind::Instruction ? "处理指令"
                                                         : "文字";
    return "第 " + std::to_string(line) + " 行起的" + what + "有 " + std::to_string(length) +
           " 个字符，超过能用的 " + std::to_string(kMaxXmlRunChars) + " 个";
}

std::string DoctypeRefusal(long long line) {
    return "第 " + std::to_string(line) + " 行有文档类型定义（DOCTYPE），项目文件中不能有";
}

std::optional<CrowdedTag> FindCrowdedTag(const QByteArray& bytes) {
    const auto text = XmlText::Of(bytes);
    if (!text.ok()) return std::nullopt;
    const Units units(text.value().Text());
    ShapeScan scan(units);
    scan.Run();
    return scan.crowded;
}

std::optional<std::string> XmlShapeRefusal(const QByteArray& bytes) {
    const auto text = XmlText::Of(bytes);
    if (!text.ok()) return text.failure().message;
    return XmlShapeRefusal(text.value());
}

std::optional<std::string> XmlShapeRefusal(const XmlText& text) {
    const Units units(text.Text());
    ShapeScan scan(units);
    scan.Run();
    if (scan.crowded)
        return "第 " + std::to_string(scan.crowded->line) + " 行的元素" +
               platform::QuotedInput(scan.crowded->name) + "有超过 " +
               std::to_string(kMaxXmlAttributes) + " 个属性";
    if (const auto& value = scan.longValue)
        return LongXmlValue(value->kind, scan.LineOf(value->nameStart),
                            scan.NameOf(value->nameStart, value->nameEnd), value->characters);
    if (const auto& run = scan.longRun)
        return LongXmlRun(run->kind, scan.LineOf(run->start), run->characters);
    if (scan.doctype) return DoctypeRefusal(scan.LineOf(*scan.doctype));
    return scan.parts.Refusal();
}

}  // namespace core
