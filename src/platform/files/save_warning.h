#pragma once
// What a save that counts still has to say (mostly nothing: its folder could
// not be synced after the rename, so a power cut might still undo it). Every
// caller of a save hears it: the warning is handed over once, by Take(), and
// one that goes unread fails an assertion where it is dropped, so no path of
// a save can lose it silently. Plain C++ without Qt, like the writer.

#include <cassert>
#include <string>
#include <utility>

namespace platform {

class [[nodiscard]] SaveWarning {
  public:
    SaveWarning() = default;
    explicit SaveWarning(std::string text) : text_(std::move(text)) {}
    SaveWarning(SaveWarning&& other) noexcept : text_(std::exchange(other.text_, {})) {}
    SaveWarning& operator=(SaveWarning&& other) noexcept {
        assert(text_.empty() && "a save's warning was dropped unread");
        text_ = std::exchange(other.text_, {});
        return *this;
    }
    SaveWarning(const SaveWarning&) = delete;
    SaveWarning& operator=(const SaveWarning&) = delete;
    ~SaveWarning() { assert(text_.empty() && "a save's warning was dropped unread"); }

    // The text, handed over; empty when the save has nothing to say.
    [[nodiscard]] std::string Take() { return std::exchange(text_, {}); }
    bool Empty() const { return text_.empty(); }

  private:
    std::string text_;
};

}  // namespace platform
