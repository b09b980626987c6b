#include "ui/strip_drawing.h"

#include <QMetaObject>
#include <memory>
#include <utility>

namespace ui {

StripDrawing::~StripDrawing() {
    if (thread_.joinable()) thread_.join();
}

void StripDrawing::Start(core::NodeId window, Draw draw, Deliver deliver) {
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
    auto next = std::make_shared<Job>(std::move(waiting_.extract(waiting_.begin()).mapped()));
    running_ = {next->window, next->generation};
    // The thread before has posted its strip and ended, or is about to.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this, next] {
        auto drawn = std::make_shared<Drawn>(next->draw());
        QMetaObject::invokeMethod(
            &context_, [this, next, drawn] { Finished(std::move(*next), std::move(*drawn)); },
            Qt::QueuedConnection);
    });
}

void StripDrawing::Finished(Job job, Drawn drawn) {
    running_.reset();
    if (thread_.joinable()) thread_.join();
    if (Current(job.window, job.generation)) job.deliver(std::move(drawn));
    RunNext();
}

}  // namespace ui
