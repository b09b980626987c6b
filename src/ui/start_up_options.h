#pragma once
// What a start of the program is given: the packet-capture libraries to try,
// the end signals it takes, and Qt's own texts. Apart from the windows, so
// that what runs the program needs none of their headers.

#include <string>
#include <vector>

#include "platform/pcap_api.h"

namespace platform {
class EndSignals;
}

namespace ui {

class QtTranslation;

struct StartUpOptions {
    // The packet-capture library names tried in order.
    std::vector<std::string> pcapLibraryNames = platform::DefaultPcapLibraryNames();
    // The signals that ask the program to end, when it takes them: they end
    // it as a session end that allows no question.
    platform::EndSignals* endSignals = nullptr;
    // Qt's own texts (dialog buttons), loaded before anything could show a
    // message; the main menu's 语言 switches them. None: the main menu loads
    // its own when it is made.
    QtTranslation* qtTexts = nullptr;
};

}  // namespace ui
