// The relay, the frame link and the unattended mode.

#include "ui/tform1.h"

namespace ui {

void TForm1::WireRelay() {}

}  // namespace ui
