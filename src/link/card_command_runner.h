#pragma once
// Runs the window's card commands off the GUI thread, one at a time, so the
// window keeps painting and its timers keep ticking while a command waits
// for the card. The worker holds the exchange lock for the whole command; a
// command asked for while another exchange (a transfer, another command)
// holds it is refused at once.

#include <QPointer>
#include <functional>
#include <memory>
#include <thread>

#include "link/card_command_result.h"

class QObject;

namespace cardlink {

inline constexpr char kLinkBusy[] = "正在与控制卡通讯，请稍后再试!";
// A command whose job threw ends failed with these words and why.
inline constexpr char kCommandBroke[] = "命令未能完成：";

class CardCommandRunner {
  public:
    // Runs on the worker; `post` hands a step (progress, a message) to the
    // GUI thread without waiting.
    using Post = std::function<void(std::function<void()>)>;
    using Job = std::function<CardCommandResult(const Post& post)>;
    using Done = std::function<void(const CardCommandResult&)>;

    // `context` is the GUI object whose thread hears results; a result that
    // arrives after it is gone is dropped.
    explicit CardCommandRunner(QObject* context);
    CardCommandRunner(const CardCommandRunner&) = delete;
    CardCommandRunner& operator=(const CardCommandRunner&) = delete;
    // Waits for a running command.
    ~CardCommandRunner();

    // Starts the job; false, with nothing started, while the link is busy.
    // `done` runs in the GUI thread once the job ended; a job that throws
    // ends failed, its message kCommandBroke and why.
    bool Start(Job job, Done done);
    bool Running() const;
    // Waits for the running command, if any.
    void Wait();

  private:
    QPointer<QObject> context_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> running_;
};

}  // namespace cardlink
