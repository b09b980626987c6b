/*
 * Holds the program's move requests oldest first; reports are matched against them, and requests
 * never answered are dropped once the patience runs out.
 */
#include "ui/move_requests.h"

#include <algorithm>

namespace ui {

void MoveRequests::Asked(QPoint place, Clock::time_point now) {
    waiting_.push_back({place, now});
}

bool MoveRequests::Answers(QPoint place) {
    if (waiting_.empty()) return false;
    const auto asked = std::find_if(waiting_.begin(), waiting_.end(),
                                    [place](const Request& r) { return r.place == place; });
    // Elsewhere than asked: the window system's own place for the oldest.
    waiting_.erase(waiting_.begin(), asked != waiting_.end() ? asked + 1 : waiting_.begin() + 1);
    return true;
}

void MoveRequests::GiveUpOverdue(Clock::time_point now) {
    while (!waiting_.empty() && now - waiting_.front().asked > kPatience) waiting_.pop_front();
}

std::optional<MoveRequests::Clock::time_point> MoveRequests::NextGivingUp() const {
    if (waiting_.empty()) return std::nullopt;
    return waiting_.front().asked + kPatience;
}

}  // namespace ui
