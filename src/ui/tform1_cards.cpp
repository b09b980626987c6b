// Card commands and the tree's own handlers.

#include "ui/tform1.h"

namespace ui {

void TForm1::WireCards() {}

}  // namespace ui
