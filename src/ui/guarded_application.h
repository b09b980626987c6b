#pragma once
// The program's application object: an event whose handling runs out of
// memory is given up with a message saying so, and the program goes on, as
// it was before the event, where a handler keeps its state until it is done.

#include <QApplication>
#include <functional>

namespace ui {

// Runs `deliver`; when it throws std::bad_alloc, shows "这一步未能完成：内存不足"
// and gives false.
bool DeliverOrSayOutOfMemory(const std::function<bool()>& deliver);

class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
