// The screen pages "帧速率", "亮度", "通讯" and "开关机", and the settings password.

#include "ui/tform1.h"

namespace ui {

void TForm1::WireScreenPages() {}

}  // namespace ui
