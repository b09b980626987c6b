#include "ui/tform4.h"

#include "ui/startup.h"

namespace ui {

void TForm4::FormCreate() {
    LoadLastProject();
}

}  // namespace ui
