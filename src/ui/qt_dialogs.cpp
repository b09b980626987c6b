#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

namespace ui {

namespace {

// Runs f in the GUI thread and returns its result.
template <typename F>
auto InGuiThread(F f) -> decltype(f()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) return f();
    decltype(f()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.c_str());
}

QMessageBox::StandardButtons ButtonsOf(platform::Buttons buttons) {
    switch (buttons) {
        case platform::Buttons::Ok:
            return QMessageBox::Ok;
        case platform::Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case platform::Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case platform::Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

platform::Reply ReplyOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return platform::Reply::Ok;
        case QMessageBox::Yes:
            return platform::Reply::Yes;
        case QMessageBox::No:
            return platform::Reply::No;
        default:
            return platform::Reply::Cancel;
    }
}

}  // namespace

platform::Reply QtDialogs::Show(const platform::Message& message) {
    return InGuiThread([&] {
        const QString caption =
            message.caption.empty() ? QApplication::applicationName() : Text(message.caption);
        QMessageBox box(message.buttons == platform::Buttons::Ok ? QMessageBox::Information
                                                                 : QMessageBox::Question,
                        caption, Text(message.text), ButtonsOf(message.buttons),
                        QApplication::activeWindow());
        return ReplyOf(box.exec());
    });
}

std::vector<std::string> QtDialogs::ChooseFiles(const platform::FileRequest& request) {
    return InGuiThread([&] {
        const QString filter = Text(platform::QtFilterFromPipes(request.filter));
        const QString title = Text(request.title);
        const QString start = Text(request.initialPath);
        QWidget* parent = QApplication::activeWindow();
        QStringList chosen;
        switch (request.kind) {
            case platform::FileDialogKind::Open: {
                const QString file = QFileDialog::getOpenFileName(parent, title, start, filter);
                if (!file.isEmpty()) chosen << file;
                break;
            }
            case platform::FileDialogKind::OpenMany:
                chosen = QFileDialog::getOpenFileNames(parent, title, start, filter);
                break;
            case platform::FileDialogKind::Save: {
                QString file = QFileDialog::getSaveFileName(parent, title, start, filter);
                if (!file.isEmpty() && !request.defaultExtension.empty() &&
                    QFileInfo(file).suffix().isEmpty())
                    file += "." + Text(request.defaultExtension);
                if (!file.isEmpty()) chosen << file;
                break;
            }
        }
        std::vector<std::string> result;
        for (const QString& file : chosen) result.push_back(file.toStdString());
        return result;
    });
}

}  // namespace ui
