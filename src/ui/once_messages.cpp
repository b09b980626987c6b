/*
 * Wraps the installed dialogs for the object's lifetime: construction installs a filter over the
 * current dialogs and keeps what it replaced, and the destructor installs that again.
 */
#include "ui/once_messages.h"

#include <set>
#include <string>
#include <utility>

namespace ui {

namespace {

class OnceDialogs : public platform::Dialogs {
  public:
    explicit OnceDialogs(std::shared_ptr<platform::Dialogs> inner) : inner_(std::move(inner)) {}

    platform::Reply Show(const platform::Message& message) override {
        // OK-only messages are keyed by their text alone: the first insert lets the message show,
        // and a repeat returns Ok without showing it; messages with other buttons always pass
        // through.
        if (message.buttons == platform::Buttons::Ok && !shown_.insert(message.text).second)
            return platform::Reply::Ok;
        return inner_->Show(message);
    }
    // File and font choices pass straight to the wrapped dialogs.
    std::vector<std::string> ChooseFiles(const platform::FileRequest& request) override {
        return inner_->ChooseFiles(request);
    }
    std::optional<platform::FontChoice> ChooseFont(const platform::FontChoice& initial) override {
        return inner_->ChooseFont(initial);
    }

  private:
    std::shared_ptr<platform::Dialogs> inner_;
    std::set<std::string> shown_;
};

}  // namespace

ScopedOnceMessages::ScopedOnceMessages()
    : previous_(
          platform::InstallDialogs(std::make_shared<OnceDialogs>(platform::CurrentDialogs()))) {}

ScopedOnceMessages::~ScopedOnceMessages() {
    platform::InstallDialogs(previous_);
}

}  // namespace ui
