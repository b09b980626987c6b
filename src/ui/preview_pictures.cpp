#include "ui/preview_pictures.h"

#include "core/record_texts.h"
#include "render/player.h"
#include "ui/tform2.h"

namespace ui {

PreviewPictures::PreviewPictures(core::ProjectDocument& document, TForm2& form)
    : document_(document), form_(&form) {
    for (core::DocumentNode* window : document.NodesOfLevel(core::NodeLevel::Window))
        NodeAdded(*window);
    subscription_ = document.Subscribe(*this);
}

PreviewPictures::~PreviewPictures() {
    if (form_.isNull()) return;
    for (core::DocumentNode* window : document_.NodesOfLevel(core::NodeLevel::Window))
        form_->RemoveWindowPicture(window->Id());
}

QLabel* PreviewPictures::PictureOf(core::NodeId window) const {
    return form_.isNull() ? nullptr : form_->PictureOf(window);
}

void PreviewPictures::Refresh(core::DocumentNode& window) {
    if (PictureOf(window.Id()) != nullptr) form_->UpdateWindowPicture(window);
}

void PreviewPictures::NodeAdded(core::DocumentNode& node) {
    if (node.Window() != nullptr && !form_.isNull()) form_->ShowWindowPicture(node);
}

void PreviewPictures::NodeAboutToBeRemoved(core::DocumentNode& node) {
    if (form_.isNull()) return;
    for (core::DocumentNode* window : document_.NodesOfLevel(core::NodeLevel::Window))
        if (core::DocumentTree::Contains(node, window)) form_->RemoveWindowPicture(window->Id());
}

void PreviewPictures::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    constexpr core::FieldMask kShown = core::fields::kGeometry | core::fields::kContent |
                                       core::fields::kStyle | core::fields::kPicture;
    if ((changed & kShown) != 0) Refresh(node);
}

void PreviewPictures::SendEnded(core::DocumentNode& /*screenNode*/) {
    if (document_.Selected() != nullptr) ShowProgramOf(document_.Selected());
}

void PreviewPictures::ShowProgramOf(const core::DocumentNode* node) {
    const core::DocumentNode* program = nullptr;
    if (node != nullptr) {
        switch (node->Level()) {
            case core::NodeLevel::Screen:
                program = node->ChildCount() > 0 ? &node->Child(0) : nullptr;
                break;
            case core::NodeLevel::Program:
                program = node;
                break;
            case core::NodeLevel::Window:
                program = node->Parent();
                break;
        }
    }
    // While a program (not a screen) is shown, the clocks of the other
    // programs stay in view on a screen that plays its clocks throughout.
    const core::Scrn* screen = document_.CurrentScreen();
    const bool clocksStay = node != nullptr && node->Level() != core::NodeLevel::Screen &&
                            screen != nullptr && render::IsArbitraryPartitionMode(screen->MS);
    for (core::DocumentNode* window : document_.NodesOfLevel(core::NodeLevel::Window))
        if (QLabel* picture = PictureOf(window->Id()))
            picture->setVisible(
                program != nullptr &&
                (window->Parent() == program ||
                 (clocksStay && window->Window()->typet == core::texts::kKindDateTime)));
}

}  // namespace ui
