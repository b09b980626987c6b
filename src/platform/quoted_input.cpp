/*
 * Makes text from the user fit to show in messages. Every control or format character is replaced
 * by a visible sign, and QuotedInput cuts the text to kQuotedCharacters characters inside curly
 * quotes, with an ellipsis when it is cut. The work is done on UCS-4 code points, so a character
 * outside the BMP is never split.
 */
#include "platform/quoted_input.h"

#include <QList>
#include <algorithm>

namespace platform {

namespace {

bool IsInvisible(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

QString SignFor(char32_t c) {
    // Example: U+0007 becomes U+2407 (␇); a format character such as U+202E becomes "<U+202E>",
    // upper-cased after arg() writes lower-case hex.
    if (c < 0x20) return QString(QChar(static_cast<char16_t>(0x2400 + c)));
    if (c == 0x7F) return QString(QChar(u'\u2421'));
    return QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QChar(u'0')).toUpper();
}

}  // namespace

QString VisibleControls(const QString& text, bool keepLineBreaks) {
    QString shown;
    shown.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Only LF and tab are spared; a CR still shows as ␍ even when keepLineBreaks is set.
        const bool lineBreak = c == u'\n' || c == u'\t';
        if (IsInvisible(c) && !(keepLineBreaks && lineBreak))
            shown += SignFor(c);
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

std::string VisibleText(std::string_view text) {
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return VisibleControls(decoded, false).toStdString();
}

std::string QuotedInput(std::string_view text) {
    // Only the start is decoded: a quoted megabyte costs no more than a word.
    const std::string_view head = text.substr(0, (kQuotedCharacters + 1) * 4);
    const QList<uint> characters = QString::fromUtf8(head.data(), head.size()).toUcs4();
    const bool more = characters.size() > kQuotedCharacters || head.size() < text.size();
    QString shown;
    for (qsizetype i = 0; i < std::min(characters.size(), kQuotedCharacters); ++i) {
        const char32_t c = characters[i];
        shown += QString::fromUcs4(&c, 1);
    }
    // Signs are put in after the cut, so a quote can run longer than 40 visible characters: each
    // format character alone becomes 8.
    shown = VisibleControls(shown, false);
    if (more) shown += QChar(u'\u2026');
    return "“" + shown.toStdString() + "”";
}

}  // namespace platform
