#pragma once
// Messages about files in the program's own words (platform/files/
// file_messages.h), and the reason a Qt file device failed, in the program's
// language whatever the class library says. Every reader and writer of a file
// the user chose or the program writes words its failure here.

#include <QFileDevice>
#include <string>

#include "platform/files/file_messages.h"

namespace platform {

// The reason a file device failed: the errno taken right after the failing
// call when it has one, else the device's own kind of error.
std::string DeviceReason(const QFileDevice& file, int error);

}  // namespace platform
