/*
 * Filters text entering editors down to what platform::IsShapeable accepts. Line edits get a
 * validator that rewrites each change in place. The other editors go through factories that build
 * a filtered copy of a key event, input method event or mime data. A key or input method factory
 * returns null when filtering changes nothing, so the caller passes the original on. SignMemoText
 * also drops the direction controls and every control character except CR, LF and tab.
 */
#include "ui/shapeable_input.h"

#include <QValidator>
#include <algorithm>

#include "platform/shapeable_text.h"

namespace ui {

namespace {

// Embeddings, overrides and isolates with the pops that end them.
bool IsDirectionControl(QChar c) {
    // U+202A–U+202E are the embeddings, overrides and their pop; U+2066–U+2069 are the isolates
    // and their pop.
    const char16_t unit = c.unicode();
    return (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

// The only control characters a sign memo keeps: the line breaks and the tab.
bool TakenControl(QChar c) {
    return c == u'\r' || c == u'\n' || c == u'\t';
}

bool AllShapeable(const QString& text) {
    return std::all_of(text.begin(), text.end(), platform::IsShapeable);
}

// Formats Qt's editors read as UTF-8 text.
constexpr const char* kUtf8TextFormats[] = {"application/x-qrichtext", "text/markdown"};

// An exact match against the two formats, with no parameters after the name.
bool IsUtf8Text(const QString& format) {
    return std::any_of(std::begin(kUtf8TextFormats), std::end(kUtf8TextFormats),
                       [&format](const char* text) { return format == QLatin1String(text); });
}

// Fixes the text as it is edited: the characters the layout cannot shape go,
// the cursor stays after what was typed.
class ShapeableValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    // The cursor moves back by the number of dropped characters before it, counted on the unfixed
    // text. For example, with one unshapeable character before a cursor at 4, the cursor ends at
    // 3. The count must come before `input` is replaced, because after that the positions no
    // longer match. The fixed text is always Acceptable, so the edit never refuses a change; it
    // takes the fixed one.
    State validate(QString& input, int& pos) const override {
        if (AllShapeable(input)) return Acceptable;
        pos -= static_cast<int>(std::count_if(
            input.begin(), input.begin() + std::clamp<qsizetype>(pos, 0, input.size()),
            [](QChar c) { return !platform::IsShapeable(c); }));
        input = platform::ShapeableText(input);
        return Acceptable;
    }
};

}  // namespace

QString SignMemoText(QString text) {
    // A character goes when any one of the three tests holds.
    text.removeIf([](QChar c) {
        return !platform::IsShapeable(c) || IsDirectionControl(c) ||
               (c.category() == QChar::Other_Control && !TakenControl(c));
    });
    return text;
}

std::unique_ptr<QMimeData> ShapeableMimeData(const QMimeData& source, TextFilter keep) {
    auto shapeable = std::make_unique<QMimeData>();
    // The plain and HTML formats are skipped here and set afterwards from the decoded text. The
    // two UTF-8 rich formats are filtered, and every other format is copied byte for byte.
    for (const QString& format : source.formats()) {
        if (format == QLatin1String("text/plain") || format == QLatin1String("text/html") ||
            format.startsWith(QLatin1String("text/plain;")))
            continue;  // set below from the decoded text
        QByteArray data = source.data(format);
        if (IsUtf8Text(format)) {
            const QString text = QString::fromUtf8(data);
            const QString kept = keep(text);
            // Re-encoded only when `keep` removed something, so untouched data keeps its original
            // bytes.
            if (kept != text) data = kept.toUtf8();
        }
        shapeable->setData(format, data);
    }
    if (source.hasHtml()) shapeable->setHtml(keep(source.html()));
    if (source.hasText()) shapeable->setText(keep(source.text()));
    return shapeable;
}

std::unique_ptr<QKeyEvent> ShapeableKeyEvent(const QKeyEvent& event) {
    // Null tells the editor to take the original event unchanged.
    if (AllShapeable(event.text())) return nullptr;
    // Every field of the original is kept except its text.
    return std::make_unique<QKeyEvent>(
        event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
        event.nativeVirtualKey(), event.nativeModifiers(), platform::ShapeableText(event.text()),
        event.isAutoRepeat(), static_cast<quint16>(event.count()), event.device());
}

std::unique_ptr<QInputMethodEvent> ShapeableInputMethodEvent(const QInputMethodEvent& event,
                                                             TextFilter keep) {
    const QString preedit = keep(event.preeditString());
    const QString commit = keep(event.commitString());
    // Both strings are unchanged, so the original event stands.
    if (preedit == event.preeditString() && commit == event.commitString()) return nullptr;
    // The attributes are carried over from the original event as they are.
    auto shapeable = std::make_unique<QInputMethodEvent>(preedit, event.attributes());
    shapeable->setCommitString(commit, event.replacementStart(), event.replacementLength());
    return shapeable;
}

void KeepShapeable(QLineEdit& edit) {
    // The edit is the validator's parent and deletes it.
    edit.setValidator(new ShapeableValidator(&edit));  // owned by the edit
}

}  // namespace ui
