#pragma once
// The main window's title says which file 保存 writes and whether the project
// holds changes that file does not: "at1014.qm * - RUZidaz". A project without
// a file is "RUZidaz" until it changes, then "未命名 * - RUZidaz".

#include <QWidget>
#include <string>

#include "core/project_document.h"

namespace ui {

// The title for a project whose file is `fileName` (empty: none).
QString MainWindowTitle(const std::string& fileName, bool modified);

// Keeps `window`'s title true to the document while both live.
class MainWindowTitleKeeper : private core::DocumentListener {
  public:
    MainWindowTitleKeeper(core::ProjectDocument& document, QWidget& window);

  private:
    void FileNameChanged(const std::string& fileName) override;
    void ModifiedChanged(bool modified) override;
    void Show();

    core::ProjectDocument& document_;
    QWidget& window_;
    core::ProjectDocument::Subscription subscription_;
};

}  // namespace ui
