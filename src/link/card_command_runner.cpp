#include "link/card_command_runner.h"

#include <QMetaObject>
#include <QObject>

#include "link/globals.h"

namespace cardlink {

CardCommandRunner::CardCommandRunner(QObject* context)
    : context_(context), running_(std::make_shared<std::atomic<bool>>(false)) {}

CardCommandRunner::~CardCommandRunner() { Wait(); }

bool CardCommandRunner::Running() const { return running_->load(); }

void CardCommandRunner::Wait() {
    if (worker_.joinable()) worker_.join();
}

bool CardCommandRunner::Start(Job job, Done done) {
    if (Running()) return false;
    std::optional<ExchangeLock> lock = ExchangeLock::TryAcquire();
    if (!lock) return false;
    Wait();  // the previous worker has ended; reap it
    running_->store(true);
    QPointer<QObject> context = context_;
    const Post post = [context](std::function<void()> step) {
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [step = std::move(step)] { step(); }, Qt::QueuedConnection);
    };
    worker_ = std::thread([job = std::move(job), done = std::move(done), post,
                           running = running_, held = std::move(*lock)]() mutable {
        const CardCommandResult result = job(post);
        {
            const ExchangeLock release = std::move(held);
        }
        post([done = std::move(done), result] {
            if (done) done(result);
        });
        running->store(false);
    });
    return true;
}

}  // namespace cardlink
