#include "core/xml_tag_scan.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/document_limits.h"
#include "core/project_counts.h"
#include "platform/outside_text.h"
#include "platform/quoted_input.h"

namespace core {

namespace {

// The document as a sequence of code units of one or two bytes.
class Units {
  public:
    explicit Units(const QByteArray& bytes) : bytes_(bytes) {
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArray("<\0", 2))) {
            width_ = 2;
            littleEndian_ = true;
        } else if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArray("\0<", 2))) {
            width_ = 2;
        }
        count_ = bytes.size() / width_;
    }

    // The characters the parser makes of the units [from, to): decoded as
    // the document is, each reference ("&amp;", "&#x540D;") one character
    // where `references` (not in a CDATA section).
    int64_t Characters(qsizetype from, qsizetype to, bool references) const {
        QStringDecoder decoder = Decoder();
        constexpr qsizetype kChunk = qsizetype{1} << 16;
        int64_t characters = 0;
        bool inReference = false;
        for (qsizetype at = from; at < to; at += kChunk) {
            const QByteArray raw = bytes_.mid(at * width_, std::min(kChunk, to - at) * width_);
            QString text = decoder.decode(raw);
            if (references) text = OneCharacterAReference(text, inReference);
            characters += ValueLength(text);
        }
        return characters;
    }

    qsizetype Count() const { return count_; }
    char16_t At(qsizetype i) const {
        if (i >= count_) return 0;
        const auto* b = reinterpret_cast<const unsigned char*>(bytes_.constData()) + i * width_;
        if (width_ == 1) return b[0];
        return littleEndian_ ? static_cast<char16_t>(b[0] | b[1] << 8)
                             : static_cast<char16_t>(b[0] << 8 | b[1]);
    }
    bool Starts(qsizetype i, std::u16string_view text) const {
        for (size_t k = 0; k < text.size(); ++k)
            if (At(i + static_cast<qsizetype>(k)) != text[k]) return false;
        return true;
    }
    // The units [from, to) as text.
    std::string Text(qsizetype from, qsizetype to) const {
        const QByteArray raw = bytes_.mid(from * width_, (to - from) * width_);
        if (width_ == 2) {
            QStringDecoder utf16(littleEndian_ ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            return QString(utf16.decode(raw)).toStdString();
        }
        return platform::OutsideTextUtf8(raw);
    }
    long long LineOf(qsizetype i) const {
        long long line = 1;
        for (qsizetype k = 0; k < i; ++k)
            if (At(k) == u'\n') ++line;
        return line;
    }

  private:
    // The decoder of the document's encoding: UTF-16 by its mark or first
    // unit, else the encoding its declaration names, else UTF-8.
    QStringDecoder Decoder() const {
        if (width_ == 2)
            return QStringDecoder(littleEndian_ ? QStringDecoder::Utf16LE
                                                : QStringDecoder::Utf16BE);
        const qsizetype end = bytes_.startsWith("<?xml") ? bytes_.indexOf("?>") : -1;
        const QByteArray declaration = end > 0 ? bytes_.first(end) : QByteArray();
        qsizetype open = declaration.indexOf("encoding");
        while (open >= 0 && open < declaration.size() && declaration[open] != '"' &&
               declaration[open] != '\'')
            ++open;
        if (open >= 0 && open < declaration.size()) {
            const qsizetype close = declaration.indexOf(declaration[open], open + 1);
            if (close > open) {
                QStringDecoder declared(declaration.mid(open + 1, close - open - 1));
                if (declared.isValid()) return declared;
            }
        }
        return QStringDecoder(QStringDecoder::Utf8);
    }

    // `text` with each reference in it one character; `inReference` carries
    // a reference cut by the end of `text` over to the next piece.
    static QString OneCharacterAReference(const QString& text, bool& inReference) {
        QString kept;
        kept.reserve(text.size());
        for (const QChar unit : text) {
            if (inReference) {
                inReference = unit != u';';
            } else if (unit == u'&') {
                inReference = true;
                kept += unit;
            } else {
                kept += unit;
            }
        }
        return kept;
    }

    const QByteArray& bytes_;
    qsizetype width_ = 1;
    bool littleEndian_ = false;
    qsizetype count_ = 0;
};

bool IsNameEnd(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'/' || c == u'>' ||
           c == u'=';
}

// The unit after the first `end` at or after i (the count when there is none).
qsizetype After(const Units& units, qsizetype i, std::u16string_view end) {
    for (; i < units.Count(); ++i)
        if (units.Starts(i, end)) return i + static_cast<qsizetype>(end.size());
    return units.Count();
}

// The depths the reader keeps: root (1), screen (2), program (3), window (4),
// item (5).
constexpr int kStoredDepth = 5;

// A value longer than kMaxXmlValueChars: where, and how long.
struct LongValue {
    XmlValuePlace kind;
    qsizetype nameStart;  // the element's name
    qsizetype nameEnd;
    int64_t characters;
};

class ShapeScan {
  public:
    explicit ShapeScan(const Units& units) : units_(units) {}

    void Run();

    std::optional<CrowdedTag> crowded;
    std::optional<LongValue> longValue;
    // Start tags at depths 2 to 5 (screens, programs, windows, items).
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
    std::optional<int64_t> TooLong(qsizetype from, qsizetype to, bool references) const {
        if (to - from <= kMaxXmlValueChars) return std::nullopt;
        const int64_t characters = units_.Characters(from, to, references);
        if (characters <= kMaxXmlValueChars) return std::nullopt;
        return characters;
    }
    void Text(qsizetype from, qsizetype to, bool references) {
        if (depth_ < 1 || depth_ > kStoredDepth || longValue) return;
        const auto length = TooLong(from, to, references);
        if (!length) return;
        const auto [nameStart, nameEnd] = open_[static_cast<size_t>(depth_)];
        Long({XmlValuePlace::Text, nameStart, nameEnd, *length});
    }

    const Units& units_;
    int depth_ = 0;
    std::array<std::pair<qsizetype, qsizetype>, kStoredDepth + 1> open_{};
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
            while (i < units_.Count() && units_.At(i) != u'<') ++i;
            Text(start, i, true);
            continue;
        }
        int equals = 0;
        const LongValue none{XmlValuePlace::Attribute, 0, 0, 0};
        if (units_.Starts(i, u"<!--")) {
            i = After(units_, i + 4, u"-->");
        } else if (units_.Starts(i, u"<![CDATA[")) {
            const qsizetype start = i + 9;
            i = After(units_, start, u"]]>");
            Text(start, std::max(start, i - 3), false);
        } else if (units_.Starts(i, u"<?")) {
            i = After(units_, i + 2, u"?>");
        } else if (units_.Starts(i, u"</")) {
            i = TagEnd(i + 2, equals, none);
            if (depth_ > 0) --depth_;
        } else if (units_.Starts(i, u"<!")) {
            i = TagEnd(i + 2, equals, none);
        } else {
            const qsizetype start = i;
            qsizetype nameEnd = i + 1;
            while (nameEnd < units_.Count() && !IsNameEnd(units_.At(nameEnd))) ++nameEnd;
            if (const auto length = longValue ? std::nullopt : TooLong(start + 1, nameEnd, false))
                Long({XmlValuePlace::ElementName, start + 1, nameEnd, *length});
            i = TagEnd(nameEnd, equals, {XmlValuePlace::Attribute, start + 1, nameEnd, 0});
            if (equals > kMaxXmlAttributes && !crowded)
                crowded = CrowdedTag{NameOf(start + 1, nameEnd), units_.LineOf(start)};
            const int depth = depth_ + 1;
            if (depth >= 2 && depth <= kStoredDepth) parts.Add(static_cast<ProjectPart>(depth - 2));
            const bool empty = i >= 2 && units_.At(i - 2) == u'/';
            if (!empty) {
                depth_ = depth;
                if (depth <= kStoredDepth) open_[static_cast<size_t>(depth)] = {start + 1, nameEnd};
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

std::optional<CrowdedTag> FindCrowdedTag(const QByteArray& bytes) {
    const Units units(bytes);
    ShapeScan scan(units);
    scan.Run();
    return scan.crowded;
}

std::optional<std::string> XmlShapeRefusal(const QByteArray& bytes) {
    const Units units(bytes);
    ShapeScan scan(units);
    scan.Run();
    if (scan.crowded)
        return "第 " + std::to_string(scan.crowded->line) + " 行的元素" +
               platform::QuotedInput(scan.crowded->name) + "有超过 " +
               std::to_string(kMaxXmlAttributes) + " 个属性";
    if (const auto& value = scan.longValue)
        return LongXmlValue(value->kind, scan.LineOf(value->nameStart),
                            scan.NameOf(value->nameStart, value->nameEnd), value->characters);
    return scan.parts.Refusal();
}

}  // namespace core
