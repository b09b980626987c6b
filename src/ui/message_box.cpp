#include "ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <utility>

#include "platform/quoted_input.h"

namespace ui {

namespace {

constexpr QChar kEllipsis = u'\u2026';
// A break the layout may take inside a run it could not break otherwise.
constexpr QChar kBreakHere = u'\u200B';
// The longest run without a break the box shows as it is.
constexpr qsizetype kLongestRun = 50;

QMessageBox::StandardButtons ButtonsOf(platform::Buttons buttons) {
    switch (buttons) {
        case platform::Buttons::Ok:
            return QMessageBox::Ok;
        case platform::Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case platform::Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case platform::Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case platform::Buttons::SaveDiscardCancel:
            return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The question before a project is left says what each answer does to it,
// whatever words the window system gives Save and Discard.
void NameSaveButtons(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Save, "保存"},
        {QMessageBox::Discard, "不保存"},
        {QMessageBox::Cancel, "取消"}};
    if (box.button(QMessageBox::Discard) == nullptr) return;
    for (const auto& [button, name] : names)
        if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf8(name));
}

QMessageBox::Icon IconOf(const platform::Message& message) {
    if (message.buttons != platform::Buttons::Ok) return QMessageBox::Question;
    return message.severity == platform::Severity::Refusal ? QMessageBox::Warning
                                                           : QMessageBox::Information;
}

// The first lines and characters of `text`, "…" where it is cut.
QString Head(const QString& text, qsizetype lines, qsizetype characters) {
    qsizetype end = 0;
    for (qsizetype line = 0; line < lines && end < text.size(); ++line) {
        const qsizetype next = text.indexOf(u'\n', end);
        end = next < 0 ? text.size() : next + 1;
    }
    end = std::min(end, characters);
    if (end >= text.size()) return text;
    if (end > 0 && text[end - 1].isHighSurrogate()) --end;
    QString head = text.left(end);
    if (head.endsWith(u'\n')) head.chop(1);
    return head + kEllipsis;
}

// Lets the layout break a long run of characters without a space, so that a
// long name or number makes the box taller, never wider than the screen.
QString Breakable(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / kLongestRun);
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestRun && !c.isLowSurrogate()) {
            result += kBreakHere;
            run = 1;
        }
        result += c;
    }
    return result;
}

}  // namespace

QString VisibleMessageText(const std::string& text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return platform::VisibleControls(shown, true);
}

std::unique_ptr<QMessageBox> MakeMessageBox(const platform::Message& message, QWidget* parent) {
    const QString caption = message.caption.empty() ? QApplication::applicationName()
                                                    : VisibleMessageText(message.caption);
    const QString text = VisibleMessageText(message.text);
    const QString shown = Head(text, kShownMessageLines, kShownMessageCharacters);
    auto box = std::make_unique<QMessageBox>(IconOf(message), caption, QString(),
                                             ButtonsOf(message.buttons), parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(Breakable(shown));
    if (shown.size() != text.size())
        box->setDetailedText(Head(text, kMessageDetailCharacters, kMessageDetailCharacters));
    NameSaveButtons(*box);
    return box;
}

}  // namespace ui
