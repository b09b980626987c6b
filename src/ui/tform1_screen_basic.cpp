// The screen pages "基本" and "高级" and the wiring presets.

#include "ui/tform1.h"

namespace ui {

void TForm1::WireScreenBasic() {}

}  // namespace ui
