#pragma once
// Text a user types, pastes or drops into an editor that feeds a text
// layout keeps only the characters the layout can shape, the same as text
// read from a file: a text document takes the frame marks U+FDD0 and U+FDD1
// for paragraph ends, so a pasted "前\uFDD0后" would otherwise be stored as
// two lines while the same text from a file is one.

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

namespace ui {

// `source` with the characters the layout cannot shape dropped from each of
// its texts (plain, HTML, rich text); pictures and other data as they are.
std::unique_ptr<QMimeData> ShapeableMimeData(const QMimeData& source);

// A key press as the editor should take it: its text without the characters
// the layout cannot shape. None when nothing was dropped.
std::unique_ptr<QKeyEvent> ShapeableKeyEvent(const QKeyEvent& event);

// An input method's commit (and pre-edit) without those characters. None
// when nothing was dropped.
std::unique_ptr<QInputMethodEvent> ShapeableInputMethodEvent(const QInputMethodEvent& event);

// A plain or rich text editor that drops those characters from whatever the
// user brings into it: pasted, dropped, typed or committed by an input method.
template <class Edit>
class ShapeableInput : public Edit {
  public:
    using Edit::Edit;

  protected:
    // Data without a single format (an empty clipboard) inserts nothing:
    // Qt's text control reads the first format without looking whether
    // there is one.
    void insertFromMimeData(const QMimeData* source) override {
        if (source == nullptr) return;
        const std::unique_ptr<QMimeData> shapeable = ShapeableMimeData(*source);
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
        const std::unique_ptr<QInputMethodEvent> shapeable = ShapeableInputMethodEvent(*event);
        if (!shapeable) return Edit::inputMethodEvent(event);
        Edit::inputMethodEvent(shapeable.get());
        event->setAccepted(shapeable->isAccepted());
    }
};

using ShapeablePlainTextEdit = ShapeableInput<QPlainTextEdit>;
using ShapeableTextEdit = ShapeableInput<QTextEdit>;

// Makes `edit` drop those characters from every change the user makes, typed
// or pasted, before its text changes (a validator that fixes the text).
void KeepShapeable(QLineEdit& edit);

}  // namespace ui
