#pragma once
// The windows' pictures on the preview form: one picture per window node,
// placed at the window's rectangle, showing its preview image and tagged with
// its node (the "node" property). They follow the document: a new window gets
// its picture, a released one loses it.

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "core/project_document.h"

namespace ui {

class PreviewPictures : private core::DocumentListener {
  public:
    PreviewPictures(core::ProjectDocument& document, QWidget& form);
    ~PreviewPictures();
    PreviewPictures(const PreviewPictures&) = delete;
    PreviewPictures& operator=(const PreviewPictures&) = delete;

    // The picture of a window node, null when none.
    QLabel* PictureOf(core::NodeId window) const;
    // Shows the window's preview image again at its rectangle.
    void Refresh(const core::DocumentNode& window);
    // Shows the pictures of the program concerned by `node` (a screen: its
    // first program; a program: itself; a window: its program) and hides
    // every other picture.
    void ShowProgramOf(const core::DocumentNode* node);

  private:
    void NodeAdded(core::DocumentNode& node) override;
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;

    QWidget& form_;
    // Owned by the preview form, which may go first.
    std::map<core::NodeId, QPointer<QLabel>> pictures_;
    core::ProjectDocument::Subscription subscription_;
};

}  // namespace ui
