#include "core/xml_tag_scan.h"

#include <QStringDecoder>
#include <string_view>

#include "platform/gbk.h"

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
            QStringDecoder utf16(littleEndian_ ? QStringDecoder::Utf16LE
                                               : QStringDecoder::Utf16BE);
            return QString(utf16.decode(raw)).toStdString();
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(raw);
        if (!utf8.hasError()) return decoded.toStdString();
        return platform::FromGbk(std::string_view(raw.constData(), static_cast<size_t>(raw.size())));
    }
    long long LineOf(qsizetype i) const {
        long long line = 1;
        for (qsizetype k = 0; k < i; ++k)
            if (At(k) == u'\n') ++line;
        return line;
    }

  private:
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

// The unit after the '>' that ends the markup at i, quoted values passed
// over; counts the '=' between (one a attribute) into `equals`.
qsizetype TagEnd(const Units& units, qsizetype i, int& equals) {
    while (i < units.Count()) {
        const char16_t c = units.At(i);
        if (c == u'>') return i + 1;
        if (c == u'"' || c == u'\'') {
            i = After(units, i + 1, std::u16string_view(&c, 1));
            continue;
        }
        // Counted no further than one past the limit.
        if (c == u'=' && equals <= kMaxXmlAttributes) ++equals;
        ++i;
    }
    return i;
}

}  // namespace

std::optional<CrowdedTag> FindCrowdedTag(const QByteArray& bytes) {
    const Units units(bytes);
    qsizetype i = 0;
    while (i < units.Count()) {
        if (units.At(i) != u'<') {
            ++i;
            continue;
        }
        int equals = 0;
        if (units.Starts(i, u"<!--")) {
            i = After(units, i + 4, u"-->");
        } else if (units.Starts(i, u"<![CDATA[")) {
            i = After(units, i + 9, u"]]>");
        } else if (units.Starts(i, u"<?")) {
            i = After(units, i + 2, u"?>");
        } else if (units.Starts(i, u"<!") || units.Starts(i, u"</")) {
            i = TagEnd(units, i + 2, equals);
        } else {
            const qsizetype start = i;
            qsizetype nameEnd = i + 1;
            while (nameEnd < units.Count() && !IsNameEnd(units.At(nameEnd))) ++nameEnd;
            i = TagEnd(units, nameEnd, equals);
            if (equals > kMaxXmlAttributes)
                return CrowdedTag{units.Text(start + 1, nameEnd), units.LineOf(start)};
        }
    }
    return std::nullopt;
}

}  // namespace core
