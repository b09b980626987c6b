#pragma once
// A plain text editor that keeps the shaped glyphs of the lines it has drawn.
// A text layout otherwise lets go of its glyphs after each drawing, so every
// later drawing shapes its whole paragraph again: the caret's blink, twice a
// second, redraws a sliver of the memo, and with a paragraph of a million
// characters each blink itemises and shapes all of them. Kept glyphs are
// dropped by the layout itself whenever their paragraph changes.

#include <QPlainTextEdit>

namespace ui {

class ShapedMemo : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
