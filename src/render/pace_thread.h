#pragma once
// The pacing thread of the player: it waits the frame interval, then has the
// GUI thread play one frame and waits until the frame is done, over and over.
// It never touches the document itself. A failure on the thread (it throws,
// or runs out of memory) ends the pacing and is delivered, saying why, in the
// GUI thread: never thrown out of the thread.

#include <QObject>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace render {

class mytimer : public QThread {
  public:
    using Failed = std::function<void(const std::string& why)>;

    // `frame` runs in the thread of `gui` (the GUI thread) once per interval,
    // and `failed` there once, should the pacing fail. A thread made with
    // createSuspended false starts at once.
    mytimer(bool createSuspended, unsigned interval, QObject* gui, std::function<void()> frame,
            Failed failed = {});
    ~mytimer() override;

    unsigned Interval() const { return interval_; }

    // Asks the thread to end: a wait in progress ends at once, and a frame
    // asked for but not yet begun is not played. Safe from any thread.
    void RequestEnd();
    bool EndRequested() const;

  protected:
    void run() override;

  private:
    // Shared with the frame requests queued in the GUI thread, which may
    // outlive the thread object.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool end = false;
        bool frameDone = false;
    };

    void Tick();
    void Pace();

    unsigned interval_;
    QObject* gui_;
    std::function<void()> frame_;
    Failed failed_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// Asks the pacing thread in PaceThread to end, waits for it and empties the
// slot. Called in the GUI thread; never waits on a frame request in flight.
void StopPacing();

}  // namespace render
