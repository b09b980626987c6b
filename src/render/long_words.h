#pragma once
// Lines through words wider than the window. Qt breaks a line at word
// boundaries by taking in the whole next word before it knows whether it
// fits, and breaks anywhere only when it does not: each line inside a word
// of n characters costs the rest of the word, the word n^2 over the line's
// length (512 KB of 'a' without a space takes minutes). A line that starts
// inside such a word is laid out as Qt lays it out once it has given up on
// the word (breaking anywhere), and kept only when it ends inside the same
// word, where the two agree; any other line is laid out again by words.

#include <QString>
#include <QTextOption>
#include <vector>

class QTextLayout;
class QTextLine;

namespace render {

// The places a block's text may break: each line-break opportunity, and
// both sides of each white space and line separator (more places than Qt
// breaks at, so a line found free of them is free of Qt's too).
class LongWords {
  public:
    explicit LongWords(const QString& text);

    // Whether the run of characters without a break that starts at `start`
    // is longer than a line is worth taking in whole.
    bool LongRunAt(qsizetype start) const;
    // Whether any break place lies strictly between `from` and `to`.
    bool BreaksInside(qsizetype from, qsizetype to) const;

  private:
    std::vector<qsizetype> breaks_;  // ascending
};

// Lays `line` (the last line of `lines`, laid out under `option`, which
// breaks at words or anywhere in a word wider than the line) out at `width`,
// as Qt would, in time that follows the line's length.
void LayOutWordLine(QTextLayout& lines, QTextLine& line, qreal width, const QTextOption& option,
                    const LongWords& words);

}  // namespace render
