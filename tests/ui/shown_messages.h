#pragma once
// The program's messages shown as the user sees them: Qt's message boxes in
// place of the scripted dialogs while one of these lives. Each box is read
// (its buttons, then its text) and closed once `ready` allows it, so a test
// can let the program run on behind a message for a while.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dialogs.h"
#include "ui/qt_dialogs.h"

namespace testsupport {

class ShownMessages {
  public:
    explicit ShownMessages(std::function<bool(const QMessageBox&)> ready = {})
        : ready_(std::move(ready)),
          previous_(platform::InstallDialogs(std::make_shared<ui::QtDialogs>())) {
        QObject::connect(&closer_, &QTimer::timeout, [this] { CloseWhenReady(); });
        closer_.start(10);
    }
    ~ShownMessages() { platform::InstallDialogs(previous_); }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    // Each message closed: the texts of its buttons, then its text.
    const std::vector<QStringList>& Read() const { return read_; }

  private:
    void CloseWhenReady() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || (ready_ && !ready_(*box))) return;
        QStringList seen;
        for (const QAbstractButton* button : box->buttons()) seen << button->text().remove('&');
        read_.push_back(seen << box->text());
        box->accept();
    }

    std::function<bool(const QMessageBox&)> ready_;
    std::shared_ptr<platform::Dialogs> previous_;
    QTimer closer_;
    std::vector<QStringList> read_;
};

}  // namespace testsupport
