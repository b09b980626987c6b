#include "core/globals.h"

namespace core {

Scrn* CurrentScreen = nullptr;
DocumentNode* CurrentScreenNode = nullptr;
DocumentNode* PlayProgramNode = nullptr;
DocumentNode* PlayWindowNode = nullptr;
std::unique_ptr<ClockLayout> CurrentClockLayout;
std::string ProjectFileName;

DocumentTree& ProjectTree() {
    static DocumentTree tree;
    return tree;
}

void SetCurrentScreenFromNode(DocumentNode* node) {
    CurrentScreenNode = node != nullptr ? &node->ScreenNode() : nullptr;
    CurrentScreen = CurrentScreenNode != nullptr ? CurrentScreenNode->Screen() : nullptr;
}

bool TakeCurrentScreenFromSelection(DocumentTree& tree) {
    if (tree.Selected() == nullptr && !tree.Empty()) tree.Select(&tree.Screen(0));
    SetCurrentScreenFromNode(tree.Selected());
    return CurrentScreen != nullptr;
}

}  // namespace core
