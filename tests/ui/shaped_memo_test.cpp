// A sign's memo holds a long line in pieces so that a key lays out a piece,
// not the whole line, and the pieces are its own: the text read back, copied
// and undone is the text the user wrote, and the keys that edit or step over
// a character do so across a piece's start as anywhere else.
#include "ui/shaped_memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <functional>

#include "app_support.h"

namespace {

constexpr int kPiece = ui::ShapedMemo::kPieceChars;

// A line of `chars` characters that reads differently at every place.
QString LineOf(int chars) {
    QString line;
    for (int k = 0; line.size() < chars; ++k) line += QString::number(k % 10);
    return line;
}

int LongestParagraph(const QTextDocument& document) {
    int longest = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

class ShapedMemoTest : public ::testing::Test {
  protected:
    void SetUp() override { memo_.resize(300, 200); }
    struct App {
        App() { testsupport::EnsureApp(); }
    } app_;
    ui::ShapedMemo memo_;
};

TEST_F(ShapedMemoTest, ALongLineIsHeldInPiecesAndReadBackWhole) {
    const QString surrogate = QString::fromUtf8("😀");
    const QString marked = QString::fromUtf8("e\u0301");
    struct Case {
        const char* name;
        QString text;
    };
    // Characters of two code units and combining marks lie across where a
    // piece would end.
    const Case cases[] = {
        {"one long line", LineOf(5 * kPiece + 17)},
        {"lines long and short", LineOf(3 * kPiece) + "\n\nshort\n" + LineOf(kPiece + 1) + "\n"},
        {"a surrogate pair at a piece's end", LineOf(kPiece - 1) + surrogate + LineOf(kPiece)},
        {"a mark at a piece's end", LineOf(kPiece - 1) + marked + LineOf(kPiece)},
        {"a line break right after a piece", LineOf(kPiece) + "\n" + LineOf(kPiece)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo_.setPlainText(c.text);
        EXPECT_EQ(memo_.toPlainText(), c.text);
        EXPECT_LE(LongestParagraph(*memo_.document()), kPiece) << "a key lays out a piece";
        EXPECT_FALSE(memo_.document()->isUndoAvailable()) << "loading is not an edit";

        memo_.selectAll();
        memo_.copy();
        EXPECT_EQ(QApplication::clipboard()->text(), c.text) << "the copy joins the pieces";

        memo_.clear();
        QApplication::clipboard()->setText(c.text);
        memo_.paste();
        EXPECT_EQ(memo_.toPlainText(), c.text);
        EXPECT_LE(LongestParagraph(*memo_.document()), 2 * kPiece) << "a paste is cut too";
        memo_.undo();
        EXPECT_EQ(memo_.toPlainText(), "") << "the paste is one change";
    }
}

TEST_F(ShapedMemoTest, KeysAtAPiecesStartEditTheLineAsOne) {
    // Two pieces: the first ends at position kPiece of the document, the
    // second starts at kPiece + 1, both the place kPiece of the text.
    const QString line = LineOf(2 * kPiece);
    const int end = kPiece;
    const int start = kPiece + 1;
    struct Case {
        const char* name;
        int caret;  // in the document
        std::function<void(QWidget&)> keys;
        QString after;
    };
    const auto key = [](Qt::Key k) { return [k](QWidget& w) { QTest::keyClick(&w, k); }; };
    const auto then = [](Qt::Key k, Qt::KeyboardModifiers m, int times) {
        return [=](QWidget& w) {
            for (int n = 0; n < times; ++n) QTest::keyClick(&w, k, m);
            QTest::keyClicks(&w, "x");
        };
    };
    const Case cases[] = {
        {"backspace at a piece's start", start, key(Qt::Key_Backspace),
         line.left(kPiece - 1) + line.mid(kPiece)},
        {"delete at a piece's end", end, key(Qt::Key_Delete),
         line.left(kPiece) + line.mid(kPiece + 1)},
        {"enter at a piece's start", start, key(Qt::Key_Return),
         line.left(kPiece) + "\n" + line.mid(kPiece)},
        {"enter at a piece's end", end, key(Qt::Key_Return),
         line.left(kPiece) + "\n" + line.mid(kPiece)},
        {"enter inside a later piece", start + 3, key(Qt::Key_Return),
         line.left(kPiece + 3) + "\n" + line.mid(kPiece + 3)},
        {"right from a piece's end", end, then(Qt::Key_Right, Qt::NoModifier, 1),
         line.left(kPiece + 1) + "x" + line.mid(kPiece + 1)},
        {"left from a piece's start", start, then(Qt::Key_Left, Qt::NoModifier, 1),
         line.left(kPiece - 1) + "x" + line.mid(kPiece - 1)},
        {"a selection over a piece's start", end - 2, then(Qt::Key_Right, Qt::ShiftModifier, 4),
         line.left(kPiece - 2) + "x" + line.mid(kPiece + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo_.setPlainText(line);
        QTextCursor caret = memo_.textCursor();
        caret.setPosition(c.caret);
        memo_.setTextCursor(caret);
        c.keys(memo_);
        EXPECT_EQ(memo_.toPlainText(), c.after);
        while (memo_.document()->isUndoAvailable()) memo_.undo();
        EXPECT_EQ(memo_.toPlainText(), line) << "undone, the line is as loaded";
    }
}

}  // namespace
