// The program panel and the item list of a window.

#include "ui/tform1.h"

namespace ui {

void TForm1::WireProgramPanel() {}

}  // namespace ui
