#pragma once
// The common part of the window page `Panel2`: the window's name, rectangle
// and outline. The page is bound to one window: it writes that window's
// record through the document as the user types, and shows the record again
// whenever its name, place or outline changes by another path (a drag on the
// preview, the border editor, a script). Only digits and the editing control
// keys can be typed into X, Y, width and height.

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "core/window_placement.h"
#include "core/window_records.h"
#include "ui/digit_key_filter.h"
#include "ui/node_binding.h"

namespace ui {

class TForm2;

class WindowPage : public NodeBinding {
  public:
    WindowPage(core::ProjectDocument& document, QWidget& panel2);

    QWidget Header;       // holds the controls below, above the kind panels
    QLineEdit Edit1;      // name
    QLineEdit Edit2;      // x
    QLineEdit Edit3;      // y
    QLineEdit Edit4;      // w
    QLineEdit Edit5;      // h
    QComboBox ComboBox1;  // outline style
    QComboBox ComboBox2;  // outline colour

    // The preview whose handles mark the window and whose clamp runs when an
    // edit is left.
    void AttachPreview(TForm2& preview) { preview_ = &preview; }

    // Binds the page to the window node and shows its record, signals blocked.
    void Fill(core::DocumentNode& window);

    // Places the bound window at `rect` through the document (a drag, the
    // preview's clamp, "全屏大小"): the page and the picture follow.
    void PlaceWindow(const core::WindowRect& rect);

    // The handlers.
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void Edit2Exit();  // leaving any of Edit2 .. Edit5
    void ComboBox1Change();
    void ComboBox2Change();

  private:
    enum class Side { Left, Top, Width, Height };

    void Refill(core::DocumentNode& node) override;
    void Wire();
    void StoreSide(QLineEdit& edit, Side side);
    void StoreOutline(const QComboBox& box, bool colour);
    void PlaceHandles(bool x, bool y);

    DigitKeyFilter digits_;
    QPointer<TForm2> preview_;  // the preview form may go first
};

// The window node's rectangle, where its preview picture stands.
core::WindowRect ImageRect(const core::DocumentNode& window);

}  // namespace ui
