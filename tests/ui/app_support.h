#pragma once
// What the start-up tests share: the widget application object, a temporary
// folder standing for the executable's folder, scripted dialogs, a clean
// process-wide state and the rows of the project tree.

#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "../support/qt_app.h"
#include "../support/scoped_hook.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"

namespace testsupport {

inline void EnsureApp() {
    EnsureQtApp<QApplication>();
}

// The tree row at `path` (a row per level from the top), invalid when there
// is none.
inline QModelIndex TreeIndex(const QAbstractItemView& tree, std::initializer_list<int> path) {
    QModelIndex index;
    for (const int row : path) {
        index = tree.model()->index(row, 0, index);
        if (!index.isValid()) break;
    }
    return index;
}

// The caption shown on the tree row at `path`.
inline QString TreeCaption(const QAbstractItemView& tree, std::initializer_list<int> path) {
    return TreeIndex(tree, path).data().toString();
}

// One line per row below `parent`, collapsed or not: its caption, indented by
// two spaces per level.
inline std::string TreeText(const QAbstractItemModel& model, const QModelIndex& parent = {},
                            size_t depth = 0) {
    std::string text;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        text += std::string(depth * 2, ' ') + index.data().toString().toStdString() + "\n";
        text += TreeText(model, index, depth + 1);
    }
    return text;
}

class StartUpFixture {
  public:
    StartUpFixture() {
        EnsureApp();
        core::InitGlobals();
        ResetProgramDocument();
        platform::SetAppDirForTesting(Dir());
    }
    ~StartUpFixture() { ResetProgramDocument(); }
    static void ResetProgramDocument() {
        core::ProjectDocument& document = core::ProgramDocument();
        document.Clear();
        document.SetFileName("");
        document.Hooks() = {};
        document.MarkUnmodified();
    }
    std::filesystem::path Dir() const { return dir_.path().toStdString(); }
    std::filesystem::path Config() const { return Dir() / "led_config.ini"; }

    platform::ScopedScriptedDialogs dialogs;

  private:
    QTemporaryDir dir_;
};

}  // namespace testsupport
