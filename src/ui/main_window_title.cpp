/*
 * Builds the main window's title from the project's file name and modified flag; the keeper
 * subscribes to the document, sets the title once on construction and again on each name or
 * modified change.
 */
#include "ui/main_window_title.h"

#include <filesystem>

namespace ui {

namespace {

constexpr const char* kProgramName = "RUZidaz";

}  // namespace

QString MainWindowTitle(const std::string& fileName, bool modified) {
    const QString program = QString::fromUtf8(kProgramName);
    if (fileName.empty() && !modified) return program;
    QString file = fileName.empty()
                       ? QString::fromUtf8("未命名")
                       : QString::fromUtf8(std::filesystem::path(fileName).filename().c_str());
    if (modified) file += QString::fromUtf8(" *");
    return file + QString::fromUtf8(" - ") + program;
}

MainWindowTitleKeeper::MainWindowTitleKeeper(core::ProjectDocument& document, QWidget& window)
    : document_(document), window_(window), subscription_(document.Subscribe(*this)) {
    Show();
}

void MainWindowTitleKeeper::FileNameChanged(const std::string& /*fileName*/) {
    Show();
}

void MainWindowTitleKeeper::ModifiedChanged(bool /*modified*/) {
    Show();
}

// Reads both values from the document, so neither notification needs its own argument.
void MainWindowTitleKeeper::Show() {
    window_.setWindowTitle(MainWindowTitle(document_.FileName(), document_.Modified()));
}

}  // namespace ui
