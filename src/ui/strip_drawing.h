#pragma once
// Draws single-line strips on a thread of its own, so that a key typed into
// a long text never waits for the drawing of the text before it. One strip
// is drawn at a time; each window's drawings are counted, and a drawing that
// ends after its window asked for a later one, or was dropped, is stale: its
// strip is thrown away, never shown. The latest drawing asked for a window
// starts once the one running ends. Deliveries run on the thread that made
// this object, from its event loop. A drawing that fails (it throws, runs out
// of memory, or its thread cannot be made) is delivered as a failure saying
// why, never thrown at its caller or out of the thread.

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "core/node_id.h"
#include "core/result.h"
#include "render/single_line_renderer.h"

namespace ui {

class StripDrawing {
  public:
    using Drawn = core::Result<std::optional<render::DrawnStrip>>;
    // Runs on the drawing thread: it must hold copies of all it reads.
    using Draw = std::function<Drawn()>;
    // Runs on this object's thread, for a drawing still current.
    using Deliver = std::function<void(Drawn)>;

    // Starts a thread running `body`; throws std::system_error when none can
    // be made, as std::thread does.
    using ThreadStart = std::function<std::thread(std::function<void()> body)>;

    explicit StripDrawing(ThreadStart startThread = StartThread);
    // Waits for the drawing running; what it draws is thrown away.
    ~StripDrawing();
    StripDrawing(const StripDrawing&) = delete;
    StripDrawing& operator=(const StripDrawing&) = delete;

    // Asks for a drawing of `window`: any earlier one of it becomes stale.
    void Start(core::NodeId window, Draw draw, Deliver deliver);
    // Makes the window's drawings stale, the running one and the waiting one.
    void Drop(core::NodeId window);
    // The windows whose drawing runs or waits, stale ones left out.
    std::vector<core::NodeId> Pending() const;
    // Whether a drawing runs or waits.
    bool Busy() const { return running_.has_value() || !waiting_.empty(); }

  private:
    struct Job {
        core::NodeId window;
        uint64_t generation = 0;
        Draw draw;
        Deliver deliver;
    };
    static std::thread StartThread(std::function<void()> body);
    bool Current(core::NodeId window, uint64_t generation) const;
    void RunNext();
    // On the drawing thread: draws and posts what was drawn, or why not.
    void DrawAndPost(const std::shared_ptr<Job>& job);
    // Hands `drawn` to Finished through the event queue.
    void Post(const std::shared_ptr<Job>& job, Drawn drawn);
    void Finished(Job job, Drawn drawn);

    ThreadStart startThread_;
    std::map<core::NodeId, uint64_t> generations_;
    std::map<core::NodeId, Job> waiting_;
    std::optional<std::pair<core::NodeId, uint64_t>> running_;
    std::thread thread_;
    QObject context_;  // the deliveries come through its event queue
};

}  // namespace ui
