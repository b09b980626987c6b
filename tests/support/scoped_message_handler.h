#pragma once
// Collects the messages Qt writes (warnings among them) for a scope, and puts
// back the handler that was there before when the scope ends.

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class ScopedMessageCollector {
  public:
    ScopedMessageCollector() : outer_(active_) {
        active_ = this;
        previous_ = qInstallMessageHandler(&Collect);
    }
    ~ScopedMessageCollector() {
        qInstallMessageHandler(previous_);
        active_ = outer_;
    }
    ScopedMessageCollector(const ScopedMessageCollector&) = delete;
    ScopedMessageCollector& operator=(const ScopedMessageCollector&) = delete;

    // How many of the messages so far contain `text`.
    int Count(const QString& text) const {
        int count = 0;
        for (const QString& message : messages_) count += message.contains(text) ? 1 : 0;
        return count;
    }

  private:
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (active_ != nullptr) active_->messages_ << message;
    }

    static inline ScopedMessageCollector* active_ = nullptr;
    ScopedMessageCollector* outer_;
    QtMessageHandler previous_ = nullptr;
    QStringList messages_;
};

}  // namespace testsupport
