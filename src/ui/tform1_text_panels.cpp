// The single-line, static text, date/time and countdown panels.

#include "ui/tform1.h"

namespace ui {

void TForm1::WireTextPanels() {}

}  // namespace ui
