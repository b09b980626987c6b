// Window placement on the preview, and playback.

#include "ui/tform1.h"

namespace ui {

void TForm1::WirePreview() {}

}  // namespace ui
