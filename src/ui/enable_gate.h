#pragma once
// Keeps chosen commands disabled while a condition forbids them, whoever
// tries to enable them (a command installed later, a send that ends): the
// settings password decides whether the send and test commands and the
// settings write can be used at all.

#include <QAction>
#include <QObject>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

class EnableGate : public QObject {
  public:
    using QObject::QObject;

    // `allowed` says whether the control may be enabled now; the control is
    // disabled at once when it may not.
    void Guard(QAction* action, std::function<bool()> allowed);
    void Guard(QWidget* widget, std::function<bool()> allowed);
    // Enables every guarded control that is allowed now.
    void EnableAllowed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        QObject* control;
        std::function<bool()> allowed;
    };
    const Entry* Find(const QObject* control) const;
    std::vector<Entry> entries_;
};

}  // namespace ui
