#pragma once
// The windows' pictures on the preview form follow the document: a new window
// gets its picture, a changed one shows its record again, a released one
// loses it. The preview form owns and places the pictures; this keeps them in
// step with the document and chooses which program's pictures are shown.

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

  private:
    void NodeAdded(core::DocumentNode& node) override;
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;
    // The selection's program is shown again, whichever a played send showed last.
    void SendEnded(core::DocumentNode& screenNode) override;

    core::ProjectDocument& document_;
    QPointer<TForm2> form_;  // the preview form may go first
    core::ProjectDocument::Subscription subscription_;
};

}  // namespace ui
