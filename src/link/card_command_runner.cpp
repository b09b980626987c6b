/*
 * Runs one card command at a time on a worker thread and hands its result back to the GUI object's
 * thread. Start refuses while a command is running or while the exchange lock is held elsewhere.
 * The worker owns the lock and its own share of the running flag. It runs the job, turns any
 * failure into a result, releases the lock and queues done through post.
 */
#include "link/card_command_runner.h"

#include <QMetaObject>
#include <QObject>

#include "link/globals.h"
#include "platform/out_of_memory.h"
#include "platform/worker_faults.h"

namespace cardlink {

namespace {

CardCommandResult Failed(const std::string& why) {
    return {false, kCommandBroke + why, {}};
}

}  // namespace

CardCommandRunner::CardCommandRunner(QObject* context)
    : context_(context), running_(std::make_shared<std::atomic<bool>>(false)) {}

CardCommandRunner::~CardCommandRunner() {
    Wait();
}

bool CardCommandRunner::Running() const {
    return running_->load();
}

void CardCommandRunner::Wait() {
    if (worker_.joinable()) worker_.join();
}

// The running check comes before the lock is tried, and the old thread is joined before worker_ is
// assigned. Assigning a new thread over a joinable one would end the program.
bool CardCommandRunner::Start(Job job, Done done) {
    if (Running()) return false;
    std::optional<ExchangeLock> lock = ExchangeLock::TryAcquire();
    if (!lock) return false;
    Wait();  // the previous worker has ended; reap it
    running_->store(true);
    QPointer<QObject> context = context_;
    // Each step is queued to the context's thread; once the context is destroyed, the step is
    // silently dropped.
    const Post post = [context](std::function<void()> step) {
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [step = std::move(step)] { step(); }, Qt::QueuedConnection);
    };
    worker_ = std::thread([job = std::move(job), done = std::move(done), post, running = running_,
                           held = std::move(*lock)]() mutable {
        platform::RunOrSayWhy(
            [&] {
                CardCommandResult result;
                // A job that fails becomes a Failed result, so done still hears about it.
                platform::RunOrSayWhy(
                    [&] {
                        platform::RunWorkerFault(platform::WorkerFaultSeams().cardCommand);
                        result = job(post);
                    },
                    [&](const std::string& why) { result = Failed(why); });
                { const ExchangeLock release = std::move(held); }
                post([done = std::move(done), result] {
                    if (done) done(result);
                });
            },
            [&](const std::string& why) {
                post([done = std::move(done), failed = Failed(why)] {
                    if (done) done(failed);
                });
            });
        // The flag is cleared only after the result has been queued.
        running->store(false);
    });
    return true;
}

}  // namespace cardlink
