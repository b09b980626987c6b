/*
 * Builds the unattended mode's folder from the home directory Qt reports, plus the fixed
 * sub-folder "led".
 */
#include "platform/led_folder.h"

#include <QDir>

namespace platform {

std::filesystem::path LedFolder() {
    return std::filesystem::path(QDir::homePath().toStdString()) / "led";
}

}  // namespace platform
