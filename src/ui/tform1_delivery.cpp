// Sending, transfer, export and group commands.

#include "ui/tform1.h"

namespace ui {

void TForm1::WireDelivery() {}

}  // namespace ui
