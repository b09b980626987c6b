/*
 * Implements platform::Dialogs with Qt message boxes, open and save file dialogs, and a combined
 * font-and-colour dialog. Each public method wraps its work in InGuiThread, so a call from a
 * worker runs on the application's thread and blocks until the answer is back. Each dialog is
 * parented by DialogOwner. Strings cross as UTF-8 std::string, converted by Text on the way in and
 * toStdString on the way out. Qt's button codes are folded into the four platform::Reply values by
 * ReplyOf.
 */
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include "ui/message_box.h"

namespace ui {

namespace {

// Runs f in the GUI thread and returns its result.
template <typename F>
auto InGuiThread(F f) -> decltype(f()) {
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object, or when already on the GUI thread, f runs directly. A blocking
    // queued call from the GUI thread to itself would wait on itself forever.
    if (app == nullptr || QThread::currentThread() == app->thread()) return f();
    // The result type must be default-constructible. Capturing by reference holds because
    // invokeMethod does not return until the GUI thread has run the lambda.
    decltype(f()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

// The window a dialog belongs to, which the window manager keeps it above:
// the active window, else the modal window the user works in, else the main
// window. A dialog that belongs to none can open behind the main window.
QWidget* DialogOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible()) return window;
    return nullptr;
}

QString Text(const std::string& utf8) {
    // Passing the size keeps embedded zero bytes and does not rely on a terminator.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// exec() returns the standard button pressed. Save folds into Yes and Discard into No, so a save
// prompt's Discard answers No; any other code, such as Cancel or Escape, gives Cancel.
platform::Reply ReplyOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return platform::Reply::Ok;
        case QMessageBox::Yes:
        case QMessageBox::Save:
            return platform::Reply::Yes;
        case QMessageBox::No:
        case QMessageBox::Discard:
            return platform::Reply::No;
        default:
            return platform::Reply::Cancel;
    }
}

// Face, size, colour and style in one dialog, as the font dialog of the
// windows' fixed texts offers them.
class FontColourDialog : public QDialog {
  public:
    explicit FontColourDialog(const platform::FontChoice& initial, QWidget* parent)
        : QDialog(parent), colour_(QColor::fromRgb(initial.colour)) {
        setWindowTitle(QString::fromUtf8("字体"));
        face_.setCurrentFont(QFont(Text(initial.face)));
        // QSpinBox clamps setValue to this range, so an initial size of 600 shows as 500.
        size_.setRange(1, 500);
        // Zero or negative sizes fall back to 8 points.
        size_.setValue(initial.points > 0 ? initial.points : 8);
        bold_.setChecked(initial.bold);
        italic_.setChecked(initial.italic);
        underline_.setChecked(initial.underline);
        ShowColour();
        connect(&colourButton_, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(colour_, this);
            // A cancelled colour dialog returns an invalid colour, so the earlier colour stays.
            if (chosen.isValid()) colour_ = chosen;
            ShowColour();
        });
        auto* form = new QFormLayout(this);  // owned by the dialog
        form->addRow(QString::fromUtf8("字体"), &face_);
        form->addRow(QString::fromUtf8("大小"), &size_);
        form->addRow(QString::fromUtf8("颜色"), &colourButton_);
        form->addRow(&bold_);
        form->addRow(&italic_);
        form->addRow(&underline_);
        form->addRow(&buttons_);
        connect(&buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(&buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    platform::FontChoice Choice() const {
        return {face_.currentFont().family().toStdString(),
                size_.value(),
                static_cast<uint32_t>(colour_.rgb() & 0xFFFFFF),
                bold_.isChecked(),
                italic_.isChecked(),
                underline_.isChecked()};
    }

  private:
    // HexRgb gives "#rrggbb", for example "#ff0000".
    void ShowColour() { colourButton_.setText(colour_.name(QColor::HexRgb)); }

    QColor colour_;
    QFontComboBox face_{this};
    QSpinBox size_{this};
    QPushButton colourButton_{this};
    QCheckBox bold_{QString::fromUtf8("粗体"), this};
    QCheckBox italic_{QString::fromUtf8("斜体"), this};
    QCheckBox underline_{QString::fromUtf8("下划线"), this};
    QDialogButtonBox buttons_{QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this};
};

}  // namespace

std::optional<platform::FontChoice> QtDialogs::ChooseFont(const platform::FontChoice& initial) {
    return InGuiThread([&]() -> std::optional<platform::FontChoice> {
        FontColourDialog dialog(initial, DialogOwner());
        // Cancel, Escape or closing the window all count as rejected and give no choice.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Choice();
    });
}

platform::Reply QtDialogs::Show(const platform::Message& message) {
    return InGuiThread([&] { return ReplyOf(MakeMessageBox(message, DialogOwner())->exec()); });
}

std::vector<std::string> QtDialogs::ChooseFiles(const platform::FileRequest& request) {
    return InGuiThread([&] {
        const QString filter = Text(platform::QtFilterFromPipes(request.filter));
        const QString title = Text(request.title);
        const QString start = Text(request.initialPath);
        QWidget* parent = DialogOwner();
        QStringList chosen;
        switch (request.kind) {
            case platform::FileDialogKind::Open: {
                const QString file = QFileDialog::getOpenFileName(parent, title, start, filter);
                // A cancelled dialog returns an empty name, so nothing is added and the result is
                // empty.
                if (!file.isEmpty()) chosen << file;
                break;
            }
            case platform::FileDialogKind::OpenMany:
                chosen = QFileDialog::getOpenFileNames(parent, title, start, filter);
                break;
            case platform::FileDialogKind::Save: {
                QString file = QFileDialog::getSaveFileName(parent, title, start, filter);
                // The default extension (without its dot) is added only when the chosen name has
                // no suffix: "report" with "txt" becomes "report.txt", while "report.csv" stays as
                // it is.
                if (!file.isEmpty() && !request.defaultExtension.empty() &&
                    QFileInfo(file).suffix().isEmpty())
                    file += "." + Text(request.defaultExtension);
                if (!file.isEmpty()) chosen << file;
                break;
            }
        }
        std::vector<std::string> result;
        // toStdString yields UTF-8; an empty vector means the user chose nothing.
        for (const QString& file : chosen) result.push_back(file.toStdString());
        return result;
    });
}

}  // namespace ui
