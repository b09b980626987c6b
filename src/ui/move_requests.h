#pragma once
// The places the program asked the window system to move a window to, kept
// until the window system answers them, so that its answers are told from
// the moves nobody asked for (the window manager's moves for the user).
//
// The window system handles requests in the order they came and reports the
// window's place after each one that moved it. One that does not move the
// window it may report at the place the window stood, or not at all: a
// window manager keeps part of a window on the desktop, and a request for a
// place beyond it that would end where the window already stands moves
// nothing and is not answered. So:
// - a report at a place asked for answers that request and every one before
//   it (a quick series may be reported once, at the last place);
// - a report elsewhere, moved or not, answers the oldest request waiting:
//   the window system put the window where it would rather have it, or kept
//   it where it was;
// - a request left without a report is given up once it has waited longer
//   than the patience, and from then on no report is taken for its answer.
// The time is given by the caller, so a test steps it as it likes.

#include <QPoint>
#include <chrono>
#include <deque>
#include <optional>

namespace ui {

class MoveRequests {
  public:
    using Clock = std::chrono::steady_clock;

    // How long a request waits for its answer: a person needs longer to
    // move a window and let it go, a window manager far less to answer.
    static constexpr std::chrono::milliseconds kPatience{2000};

    // The program asked for the window at `place` at `now`.
    void Asked(QPoint place, Clock::time_point now);
    // The window system reports the window at `place`: true when that
    // answers a request of the program's (or gives it up), false when no
    // request waits, so the place is no answer of the window system's.
    bool Answers(QPoint place);
    // Gives up every request that has waited longer than the patience at `now`.
    void GiveUpOverdue(Clock::time_point now);
    bool Waiting() const { return !waiting_.empty(); }
    // When the oldest request waiting is given up; none when none waits.
    std::optional<Clock::time_point> NextGivingUp() const;

  private:
    struct Request {
        QPoint place;
        Clock::time_point asked;
    };
    std::deque<Request> waiting_;
};

}  // namespace ui
