/*
 * Collects every place a block's text may break so that each line in a very long word can be laid
 * out by breaking anywhere, at a cost that follows the line's length.
 */
#include "render/long_words.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace render {

namespace {

// Runs up to this many UTF-16 units are taken in whole, as Qt does.
constexpr qsizetype kLongRun = 64;

}  // namespace

LongWords::LongWords(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    // toNextBoundary returns -1 at the end, and `at > 0` also drops a boundary at 0.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        breaks_.push_back(at);
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isSpace()) {
            breaks_.push_back(i);
            breaks_.push_back(i + 1);
        }
    // The text's end closes the last run, so any start before it finds a following break.
    breaks_.push_back(text.size());
    std::sort(breaks_.begin(), breaks_.end());
    // Sorted and unique, so upper_bound can binary search.
    breaks_.erase(std::unique(breaks_.begin(), breaks_.end()), breaks_.end());
}

bool LongWords::LongRunAt(qsizetype start) const {
    const auto next = std::upper_bound(breaks_.begin(), breaks_.end(), start);
    // With breaks at 10 and 100, a start of 20 sees a run of 80 units, which is long.
    return next != breaks_.end() && *next - start > kLongRun;
}

bool LongWords::BreaksInside(qsizetype from, qsizetype to) const {
    const auto next = std::upper_bound(breaks_.begin(), breaks_.end(), from);
    return next != breaks_.end() && *next < to;
}

void LayOutWordLine(QTextLayout& lines, QTextLine& line, qreal width, const QTextOption& option,
                    const LongWords& words) {
    if (!words.LongRunAt(line.textStart())) {
        line.setLineWidth(width);
        return;
    }
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    // WrapAnywhere is set only for this one setLineWidth and restored at once, so later lines lay
    // out by words.
    lines.setTextOption(anywhere);
    line.setLineWidth(width);
    lines.setTextOption(option);
    const qsizetype start = line.textStart();
    if (!words.BreaksInside(start, start + line.textLength())) return;
    line.setLineWidth(width);  // the word ends on this line: by words after all
}

}  // namespace render
