#pragma once
// The program's application object: an event whose handling fails (it runs
// out of memory or throws anything at all) is given up with a message saying
// what failed, and the program goes on, as it was before the event, where a
// handler keeps its state until it is done.

#include <QApplication>
#include <functional>

namespace ui {

// Runs `deliver`; when it throws, shows "这一步未能完成：<why>" (内存不足, the
// failure's own text, 未知的错误) and gives false.
bool DeliverOrSayWhyNot(const std::function<bool()>& deliver);

class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
