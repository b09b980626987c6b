/*
 * Keeps the preview form's window pictures in step with the document as a DocumentListener. The
 * constructor builds a picture for every window, shows the selected program and stacks them before
 * subscribing; after that, adds, moves, changes and removals each update the pictures they touch.
 * ShowProgramOf decides visibility, and suspended_ stops selection-driven changes while a player
 * chooses the program. Paths that use the form check form_ first, since the QPointer becomes null
 * once the form is destroyed.
 */
#include "ui/preview_pictures.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/record_texts.h"
#include "render/player.h"
#include "ui/tform2.h"

namespace ui {

PreviewPictures::PreviewPictures(core::ProjectDocument& document, TForm2& form)
    : document_(document), form_(&form) {
    for (core::DocumentNode* window : document.NodesOfLevel(core::NodeLevel::Window))
        form.UpdateWindowPicture(*window);
    ShowSelectedProgram();
    Stack();
    subscription_ = document.Subscribe(*this);
}

PreviewPictures::~PreviewPictures() {
    // With the form gone there is nothing to remove pictures from.
    if (form_.isNull()) return;
    for (core::DocumentNode* window : document_.NodesOfLevel(core::NodeLevel::Window))
        form_->RemoveWindowPicture(window->Id());
}

QLabel* PreviewPictures::PictureOf(core::NodeId window) const {
    return form_.isNull() ? nullptr : form_->PictureOf(window);
}

void PreviewPictures::Refresh(core::DocumentNode& window) {
    // Only windows that already have a picture are refreshed.
    if (PictureOf(window.Id()) != nullptr) form_->UpdateWindowPicture(window);
}

void PreviewPictures::NodeAdded(core::DocumentNode& node) {
    if (node.Window() == nullptr || form_.isNull()) return;
    form_->ShowWindowPicture(node);
    ShowSelectedProgram();
    StackAdded(node);
}

void PreviewPictures::StackAdded(const core::DocumentNode& window) {
    // The pictures stood in order before the add: the new one goes under the
    // picture of the window after it, or on top, and no other moves.
    const auto windows = document_.NodesOfLevel(core::NodeLevel::Window);
    // Example: windows A, B, C in document order with B added: if C has a picture, B goes under
    // it; if not, above stays empty. A window not found in the list also leaves it empty.
    auto at = std::find(windows.begin(), windows.end(), &window);
    std::optional<core::NodeId> above;
    if (at != windows.end())
        for (++at; at != windows.end() && !above; ++at)
            if (PictureOf((*at)->Id()) != nullptr) above = (*at)->Id();
    form_->StackPictureUnder(window.Id(), above);
}

void PreviewPictures::NodeMoved(core::DocumentNode& node) {
    if (form_.isNull()) return;
    // A window moved to another program or screen stands where its record
    // now is (the rules may have placed it anew), in the stack of its new
    // program.
    for (core::DocumentNode* window : document_.NodesOfLevel(core::NodeLevel::Window))
        if (core::DocumentTree::Contains(node, window)) Refresh(*window);
    ShowSelectedProgram();
    Stack();
}

void PreviewPictures::SelectionChanged(core::DocumentNode* /*selected*/) {
    // The argument is ignored; the document's current selection decides.
    ShowSelectedProgram();
}

void PreviewPictures::CurrentScreenChanged(core::DocumentNode* /*screenNode*/) {
    ShowSelectedProgram();
}

void PreviewPictures::Resume() {
    suspended_ = false;
    ShowSelectedProgram();
}

void PreviewPictures::ShowSelectedProgram() {
    if (!suspended_) ShowProgramOf(document_.Selected());
}

void PreviewPictures::Stack() {
    if (form_.isNull()) return;
    std::vector<core::NodeId> order;
    for (const core::DocumentNode* window : document_.NodesOfLevel(core::NodeLevel::Window))
        order.push_back(window->Id());
    form_->StackPictures(order);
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
    Resume();
}

void PreviewPictures::ShowProgramOf(const core::DocumentNode* node) {
    const core::DocumentNode* program = nullptr;
    if (node != nullptr) {
        switch (node->Level()) {
            case core::NodeLevel::Screen:
                // A screen without programs shows nothing, since program stays null.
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
    // Example: with a window selected on a screen in arbitrary partition mode, a kKindDateTime
    // window of another program stays visible; selecting the screen itself hides it.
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
