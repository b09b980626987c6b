#pragma once
// The dialogs the program shows on screen: Qt message boxes, file dialogs and
// a font dialog with the font's colour.
// Calls from a worker thread are handed to the GUI thread, which shows the
// dialog while the worker waits for the answer.

#include "platform/dialogs.h"

namespace ui {

class QtDialogs : public platform::Dialogs {
  public:
    platform::Reply Show(const platform::Message& message) override;
    std::vector<std::string> ChooseFiles(const platform::FileRequest& request) override;
    std::optional<platform::FontChoice> ChooseFont(const platform::FontChoice& initial) override;
};

}  // namespace ui
