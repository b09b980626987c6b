#pragma once
// One user action may draw a window more than once (打开 draws the window it
// selects while the project loads and again when the panels follow): a
// message the action already showed, the same text with only an OK button,
// is not shown a second time while this object lives. Questions always go
// through.

#include <memory>

#include "platform/dialogs.h"

namespace ui {

class ScopedOnceMessages {
  public:
    ScopedOnceMessages();
    ~ScopedOnceMessages();
    ScopedOnceMessages(const ScopedOnceMessages&) = delete;
    ScopedOnceMessages& operator=(const ScopedOnceMessages&) = delete;

  private:
    std::shared_ptr<platform::Dialogs> previous_;
};

}  // namespace ui
