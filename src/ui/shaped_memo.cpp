#include "ui/shaped_memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace ui {

namespace {

// Marks a paragraph of the document that continues the one before it.
constexpr int kContinues = QTextFormat::UserProperty + 1;

bool Continues(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().boolProperty(kContinues);
}

QTextBlockFormat StartFormat(QTextBlockFormat format, bool continues) {
    if (continues)
        format.setProperty(kContinues, true);
    else
        format.clearProperty(kContinues);
    return format;
}

// Where the piece of `line` starting at `from` ends: a piece's length on,
// moved back off a low surrogate or a combining mark so that no character
// is cut in two.
qsizetype PieceEnd(QStringView line, qsizetype from) {
    qsizetype end = std::min(line.size(), from + ShapedMemo::kPieceChars);
    while (end < line.size() && end > from + 1 &&
           (line[end].isLowSurrogate() || line[end].isMark()))
        --end;
    return end;
}

bool HasLongLine(QStringView text) {
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        if (end - start > ShapedMemo::kPieceChars) return true;
        start = end + 1;
    }
    return false;
}

// `text` with each paragraph break a text cursor takes as one ("\r\n", a
// lone "\r", the paragraph separator, the frame marks) as "\n".
QString WithLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const char16_t mark : {u'\r', char16_t{0x2029}, char16_t{0xFDD0}, char16_t{0xFDD1}})
        text.replace(QChar(mark), u'\n');
    return text;
}

// The keys that step over one character, which take a piece's start and the
// end of the piece before as the one place they are.
bool StepsOneCharacter(const QKeyEvent& event) {
    return event.matches(QKeySequence::MoveToNextChar) ||
           event.matches(QKeySequence::MoveToPreviousChar) ||
           event.matches(QKeySequence::SelectNextChar) ||
           event.matches(QKeySequence::SelectPreviousChar);
}

}  // namespace

QString ShapedMemo::toPlainText() const {
    return TextBetween(0, document()->characterCount() - 1);
}

void ShapedMemo::setPlainText(const QString& text) {
    if (!HasLongLine(text)) {
        QPlainTextEdit::setPlainText(text);
        return;
    }
    {
        // The change is told once, when the pieces are all in.
        const QSignalBlocker quiet(this);
        QPlainTextEdit::setPlainText(QString());
        QTextDocument& doc = *document();
        doc.setUndoRedoEnabled(false);
        QTextCursor cursor(&doc);
        InsertInPieces(cursor, text);
        doc.setUndoRedoEnabled(true);
        moveCursor(QTextCursor::Start);
    }
    emit textChanged();
}

void ShapedMemo::ReplaceAll(const QString& text) {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    InsertInPieces(cursor, text);
    cursor.endEditBlock();
}

QString ShapedMemo::TextBetween(int from, int to) const {
    // The editor's text has one character for each position of the
    // document, a paragraph's end as a line break.
    const QString all = QPlainTextEdit::toPlainText();
    QString text;
    int at = from;
    for (QTextBlock block = document()->findBlock(from).next();
         block.isValid() && block.position() <= to; block = block.next()) {
        if (!Continues(block)) continue;
        const int separator = block.position() - 1;
        text += QStringView(all).mid(at, separator - at);
        at = separator + 1;
    }
    if (at == 0 && to == all.size()) return all;
    text += QStringView(all).mid(at, to - at);
    return text;
}

void ShapedMemo::InsertInPieces(QTextCursor& cursor, const QString& brought) const {
    cursor.removeSelectedText();
    const QString text = WithLineFeeds(brought);
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0) end = all.size();
        if (start > 0) cursor.insertBlock(StartFormat(cursor.blockFormat(), false));
        const QStringView line = all.mid(start, end - start);
        for (qsizetype from = 0; from < line.size();) {
            if (from > 0) cursor.insertBlock(StartFormat(cursor.blockFormat(), true));
            const qsizetype to = PieceEnd(line, from);
            cursor.insertText(line.mid(from, to - from).toString());
            from = to;
        }
        start = end + 1;
    }
}

void ShapedMemo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText() || isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    InsertInPieces(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* ShapedMemo::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return QPlainTextEdit::createMimeDataFromSelection();
    auto data = std::make_unique<QMimeData>();
    data->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data.release();  // the caller owns what it is given
}

bool ShapedMemo::CrossPieceKey(QKeyEvent& event) {
    QTextCursor cursor = textCursor();
    if (isReadOnly() || cursor.hasSelection()) return false;
    const bool backspace =
        event.key() == Qt::Key_Backspace && (event.modifiers() & ~Qt::ShiftModifier) == 0;
    if (backspace && cursor.atBlockStart() && Continues(cursor.block())) {
        cursor.movePosition(QTextCursor::PreviousCharacter);
        cursor.deletePreviousChar();
    } else if (event.matches(QKeySequence::Delete) && cursor.atBlockEnd() &&
               Continues(cursor.block().next())) {
        cursor.movePosition(QTextCursor::NextCharacter);
        cursor.deleteChar();
    } else if (event.matches(QKeySequence::InsertParagraphSeparator) && Continues(cursor.block())) {
        // A new paragraph starts where the user breaks the line, whatever
        // piece the break is typed in.
        cursor.insertBlock(StartFormat(cursor.blockFormat(), false));
    } else {
        return false;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void ShapedMemo::keyPressEvent(QKeyEvent* event) {
    if (CrossPieceKey(*event)) {
        event->accept();
        return;
    }
    const int before = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    if (!StepsOneCharacter(*event)) return;
    // A step from a piece's end onto the next piece's start (or back) moved
    // over no character of the text: step once more.
    const int after = textCursor().position();
    const int later = std::max(before, after);
    if (std::abs(after - before) == 1 && Continues(document()->findBlock(later)) &&
        document()->findBlock(later).position() == later)
        QPlainTextEdit::keyPressEvent(event);
}

void ShapedMemo::paintEvent(QPaintEvent* event) {
    // The lines about to be drawn are those from the first visible
    // paragraph to the bottom of the drawn area.
    const QPointF offset = contentOffset();
    const qreal bottom = event->rect().bottom();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > bottom) break;
        if (QTextLayout* layout = block.layout(); layout != nullptr && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
    }
    QPlainTextEdit::paintEvent(event);
}

}  // namespace ui
