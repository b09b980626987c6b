#include "render/pace_thread.h"

#include <chrono>

#include "core/globals.h"
#include "platform/out_of_memory.h"
#include "platform/worker_faults.h"
#include "render/globals.h"

namespace render {

mytimer::mytimer(bool createSuspended, unsigned interval, QObject* gui, std::function<void()> frame,
                 Failed failed)
    : interval_(interval), gui_(gui), frame_(std::move(frame)), failed_(std::move(failed)) {
    if (!createSuspended) start();
}

mytimer::~mytimer() {
    RequestEnd();
    wait();
}

void mytimer::RequestEnd() {
    requestInterruption();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->end = true;
    }
    shared_->changed.notify_all();
}

bool mytimer::EndRequested() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->end;
}

// Has the GUI thread play one frame and waits until it is done or the end is
// requested. The request is queued rather than blocking, so a GUI thread that
// is joining this thread never waits on a frame it would have to play itself.
void mytimer::Tick() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->frameDone = false;
    }
    QMetaObject::invokeMethod(
        gui_,
        [shared = shared_, frame = frame_] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->end) return;  // asked for before the end: not played
            }
            frame();
            {
                std::lock_guard lock(shared->mutex);
                shared->frameDone = true;
            }
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [this] { return shared_->end || shared_->frameDone; });
}

void mytimer::run() {
    platform::RunOrSayWhy([this] { Pace(); },
                          [this](const std::string& why) {
                              if (!failed_) return;
                              QMetaObject::invokeMethod(
                                  gui_,
                                  [shared = shared_, failed = failed_, why] {
                                      // Said only while the play it paced goes on.
                                      {
                                          std::lock_guard lock(shared->mutex);
                                          if (shared->end) return;
                                      }
                                      failed(why);
                                  },
                                  Qt::QueuedConnection);
                          });
}

void mytimer::Pace() {
    for (;;) {
        {
            std::unique_lock lock(shared_->mutex);
            if (shared_->changed.wait_for(lock, std::chrono::milliseconds(interval_),
                                          [this] { return shared_->end; }))
                return;
        }
        platform::RunWorkerFault(platform::WorkerFaultSeams().pacing);
        Tick();
        if (EndRequested() || core::GroupSyncActive.load() != 0) return;
    }
}

void StopPacing() {
    if (!PaceThread) return;
    PaceThread->RequestEnd();
    PaceThread->wait();
    PaceThread.reset();
}

}  // namespace render
