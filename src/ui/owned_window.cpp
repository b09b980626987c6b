/*
 * Shows an owned window at the modality asked, hiding it first when the modality must change.
 */
#include "ui/owned_window.h"

namespace ui {

void ShowOwnedWindow(QWidget& window, bool locking) {
    const Qt::WindowModality modality = locking ? Qt::WindowModal : Qt::NonModal;
    if (window.windowModality() != modality) {
        if (window.isVisible()) window.hide();
        window.setWindowModality(modality);
    }
    window.show();
    window.raise();
}

}  // namespace ui
