#pragma once
// The windows' pictures on the preview form follow the document: a new window
// gets its picture, a changed or moved one shows its record again, a released
// one loses it; the selection's program is the one shown, and the pictures
// are stacked as the card draws the windows (a program's later window over
// its earlier ones). Whatever path led there, the preview shows what one made
// anew from the same document would. The preview form owns and places the
// pictures; this keeps them in step with the document.

#include <QLabel>
#include <QPointer>

#include "core/project_document.h"
#include "ui/tform2.h"

namespace ui {

class PreviewPictures : private core::DocumentListener {
  public:
    PreviewPictures(core::ProjectDocument& document, TForm2& form);
    ~PreviewPictures();
    PreviewPictures(const PreviewPictures&) = delete;
    PreviewPictures& operator=(const PreviewPictures&) = delete;

    // The picture of a window node, null when none.
    QLabel* PictureOf(core::NodeId window) const;
    // Shows the window's preview image again at its rectangle.
    void Refresh(core::DocumentNode& window);
    // Shows the pictures of the program concerned by `node` (a screen: its
    // first program; a program: itself; a window: its program) and hides
    // every other picture.
    void ShowProgramOf(const core::DocumentNode* node);

    // While the screen plays, the player chooses the program shown; the
    // selection's program is shown again when it ends.
    void Suspend() { suspended_ = true; }
    void Resume();

  private:
    void NodeAdded(core::DocumentNode& node) override;
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;
    void NodeMoved(core::DocumentNode& node) override;
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;
    void SelectionChanged(core::DocumentNode* selected) override;
    void CurrentScreenChanged(core::DocumentNode* screenNode) override;
    // The selection's program is shown again, whichever a played send showed last.
    void SendEnded(core::DocumentNode& screenNode) override;

    // The selection's program shown, unless the player chooses.
    void ShowSelectedProgram();
    // The pictures stacked in the order the card draws the windows.
    void Stack();
    // A window's new picture stacked among the others, which stand in order.
    void StackAdded(const core::DocumentNode& window);

    core::ProjectDocument& document_;
    QPointer<TForm2> form_;  // the preview form may go first
    bool suspended_ = false;
    core::ProjectDocument::Subscription subscription_;
};

}  // namespace ui
