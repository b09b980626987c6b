#pragma once
// Text a user types, pastes or drops into an editor that feeds a text
// layout keeps only the characters the layout can shape, the same as text
// read from a file: a text document takes the frame marks U+FDD0 and U+FDD1
// for paragraph ends, so a pasted "前\uFDD0后" would otherwise be stored as
// two lines while the same text from a file is one. The memos of a sign's
// text keep less of what is brought in: what the sign can show.

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>
#include <utility>

#include "platform/shapeable_text.h"
#include "ui/shaped_memo.h"

namespace ui {

// What an editor keeps of a text brought into it.
using TextFilter = QString (*)(QString);

// The text without the characters the layout cannot shape.
inline QString LayoutShapeable(QString text) {
    return platform::ShapeableText(std::move(text));
}

// What a memo holding a sign's text keeps: what the layout can shape, less
// the control characters other than the line breaks and the tab (the sign
// draws nothing for them, the memo keeps them unseen and shows them as boxes
// once read back) and less the explicit direction controls (embeddings,
// overrides, isolates), which turn the memo's letters round where the sign,
// drawing a character at a time, does not. Everything else is kept as it
// is, right-to-left letters and the direction marks included.
QString SignMemoText(QString text);

// `source` with `keep` applied to each of its texts (plain, HTML, rich
// text); pictures and other data as they are.
std::unique_ptr<QMimeData> ShapeableMimeData(const QMimeData& source,
                                             TextFilter keep = LayoutShapeable);

// A key press as the editor should take it: its text without the characters
// the layout cannot shape. None when nothing was dropped.
std::unique_ptr<QKeyEvent> ShapeableKeyEvent(const QKeyEvent& event);

// An input method's commit (and pre-edit) with `keep` applied. None when
// nothing was dropped.
std::unique_ptr<QInputMethodEvent> ShapeableInputMethodEvent(const QInputMethodEvent& event,
                                                             TextFilter keep = LayoutShapeable);

// A plain or rich text editor that keeps of whatever the user brings into it
// (pasted, dropped, committed by an input method) what `Keep` keeps, and of
// what is typed what the layout can shape: an editor inserts a key's text
// only when it is printable, so no control character comes in by a key.
template <class Edit, TextFilter Keep = LayoutShapeable>
class ShapeableInput : public Edit {
  public:
    using Edit::Edit;

  protected:
    // Data without a single format (an empty clipboard) inserts nothing:
    // Qt's text control reads the first format without looking whether
    // there is one.
    void insertFromMimeData(const QMimeData* source) override {
        if (source == nullptr) return;
        const std::unique_ptr<QMimeData> shapeable = ShapeableMimeData(*source, Keep);
        if (shapeable->formats().isEmpty()) return;
        Edit::insertFromMimeData(shapeable.get());
    }
    void keyPressEvent(QKeyEvent* event) override {
        const std::unique_ptr<QKeyEvent> shapeable = ShapeableKeyEvent(*event);
        if (!shapeable) return Edit::keyPressEvent(event);
        Edit::keyPressEvent(shapeable.get());
        event->setAccepted(shapeable->isAccepted());
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        const std::unique_ptr<QInputMethodEvent> shapeable =
            ShapeableInputMethodEvent(*event, Keep);
        if (!shapeable) return Edit::inputMethodEvent(event);
        Edit::inputMethodEvent(shapeable.get());
        event->setAccepted(shapeable->isAccepted());
    }
};

using ShapeablePlainTextEdit = ShapeableInput<QPlainTextEdit>;
using ShapeableTextEdit = ShapeableInput<QTextEdit>;
// The memos of the single-line and the static text windows, which hold a
// window's whole text (up to millions of characters in one line).
using SignTextMemo = ShapeableInput<ShapedMemo, SignMemoText>;

// Makes `edit` drop those characters from every change the user makes, typed
// or pasted, before its text changes (a validator that fixes the text).
void KeepShapeable(QLineEdit& edit);

}  // namespace ui
