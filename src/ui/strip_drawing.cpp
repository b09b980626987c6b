/*
 * Runs window strip drawings on one worker thread at a time and hands each result back through
 * context_'s event queue. Start bumps the window's generation and replaces its waiting job, and
 * RunNext moves a waiting job into running_ and starts its thread. The thread's Post queues
 * Finished, which clears running_, joins, delivers only a still-current drawing and calls RunNext
 * again. Drop only bumps the generation, so a running drawing finishes but is discarded.
 */
#include "ui/strip_drawing.h"

#include <QMetaObject>
#include <memory>
#include <utility>

#include "platform/out_of_memory.h"

namespace ui {

namespace {

// What `draw` drew, or why it could not: nothing it throws leaves it.
StripDrawing::Drawn DrawnOrWhyNot(const StripDrawing::Draw& draw) {
    try {
        return draw();
    } catch (...) {
        return core::Failure{platform::CaughtFailureReason()};
    }
}

}  // namespace

StripDrawing::StripDrawing(ThreadStart startThread) : startThread_(std::move(startThread)) {}

StripDrawing::~StripDrawing() {
    if (thread_.joinable()) thread_.join();
}

std::thread StripDrawing::StartThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

void StripDrawing::Start(core::NodeId window, Draw draw, Deliver deliver) {
    // operator[] starts a new window at 0, so its first drawing is generation 1; a second Start
    // makes it 2, and a job still running with 1 is then stale.
    const uint64_t generation = ++generations_[window];
    waiting_.insert_or_assign(window, Job{window, generation, std::move(draw), std::move(deliver)});
    RunNext();
}

void StripDrawing::Drop(core::NodeId window) {
    ++generations_[window];
    waiting_.erase(window);
}

std::vector<core::NodeId> StripDrawing::Pending() const {
    std::vector<core::NodeId> windows;
    if (running_ && Current(running_->first, running_->second)) windows.push_back(running_->first);
    for (const auto& [window, job] : waiting_) windows.push_back(window);
    return windows;
}

bool StripDrawing::Current(core::NodeId window, uint64_t generation) const {
    const auto counted = generations_.find(window);
    return counted != generations_.end() && counted->second == generation;
}

void StripDrawing::RunNext() {
    if (running_ || waiting_.empty()) return;
    // The lowest window id goes first, not the oldest request; the job is shared between the
    // thread and the call it posts.
    auto next = std::make_shared<Job>(std::move(waiting_.extract(waiting_.begin()).mapped()));
    running_ = {next->window, next->generation};
    // The thread before has posted its strip and ended, or is about to.
    if (thread_.joinable()) thread_.join();
    try {
        // Assigning over a still-joinable std::thread calls std::terminate, hence the join above.
        thread_ = startThread_([this, next] { DrawAndPost(next); });
    } catch (...) {
        // No thread: the drawing fails, said from the loop as any other.
        Post(next, core::Failure{"无法开始绘制：" + platform::CaughtFailureReason()});
    }
}

void StripDrawing::DrawAndPost(const std::shared_ptr<Job>& job) {
    platform::RunOrSayWhy([&] { Post(job, DrawnOrWhyNot(job->draw)); },
                          [&](const std::string& why) { Post(job, core::Failure{why}); });
}

void StripDrawing::Post(const std::shared_ptr<Job>& job, Drawn drawn) {
    auto held = std::make_shared<Drawn>(std::move(drawn));
    QMetaObject::invokeMethod(
        &context_, [this, job, held] { Finished(std::move(*job), std::move(*held)); },
        Qt::QueuedConnection);
}

void StripDrawing::Finished(Job job, Drawn drawn) {
    running_.reset();
    if (thread_.joinable()) thread_.join();
    if (Current(job.window, job.generation)) job.deliver(std::move(drawn));
    RunNext();
}

}  // namespace ui
