#pragma once
// A plain text editor for a sign's text, which may be millions of characters
// in one line, that stays immediate whatever its length.
//
// A text layout shapes a whole paragraph again at every change of it, so one
// key in a paragraph of a million characters costs most of a second. The
// memo therefore holds a long paragraph in pieces of a few thousand
// characters, each a paragraph of the editor's document whose start is marked
// as continuing the one before: a key lays out its piece alone. The pieces
// are the memo's own: `toPlainText` and the copied text join them, and
// `setPlainText`, a paste and a drop cut what they bring in. A piece shows
// on a line of its own.
//
// It also keeps the shaped glyphs of the lines it has drawn. A text layout
// otherwise lets go of its glyphs after each drawing, so every later drawing
// (the caret's blink, twice a second) shapes its whole paragraph again. Kept
// glyphs are dropped by the layout itself whenever their paragraph changes.

#include <QPlainTextEdit>
#include <QString>

class QMimeData;
class QTextCursor;

namespace ui {

class ShapedMemo : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

    // The longest piece a text brought in is held in.
    static constexpr int kPieceChars = 2048;

    // The memo's text, its pieces joined. (These hide the editor's own,
    // which see the pieces as paragraphs; called through a plain editor they
    // still read and write a text without pieces right, only slower.)
    QString toPlainText() const;
    void setPlainText(const QString& text);
    // Puts `text` over the whole text as a paste would: one change, kept for
    // undo.
    void ReplaceAll(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    // Inserts `text` at `cursor` in pieces, its line breaks as paragraphs.
    void InsertInPieces(QTextCursor& cursor, const QString& text) const;
    // A key that deletes or steps over the character beside a piece's
    // start: done as if the pieces were one paragraph. False for any other.
    bool CrossPieceKey(QKeyEvent& event);
    // The text from document position `from` to `to`, its pieces joined.
    QString TextBetween(int from, int to) const;
};

}  // namespace ui
