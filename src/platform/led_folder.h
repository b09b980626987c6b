#pragma once
// The folder of the unattended mode, where another program writes one bitmap
// per screen and whose "led.ini" switches the mode on: $HOME/led/.

#include <filesystem>

namespace platform {

std::filesystem::path LedFolder();

}  // namespace platform
