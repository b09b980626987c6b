#pragma once
// The main window's menu and tool bar: every item and button under its name,
// also as objectName, with its caption (and the buttons' hints). The window
// connects the commands; a command that a later part of the program supplies
// stays disabled until its handler is installed.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "ui/qt_translation.h"

namespace ui {

enum class Language { English, SimplifiedChinese, TraditionalChinese };

// One row of the language table: the item and its caption in each language.
struct LanguageRow {
    const char* item;
    const char* english;
    const char* simplified;
    const char* traditional;
};
// The 24 relabelled items, in the order each command sets them.
const std::vector<LanguageRow>& LanguageTable();

class MainMenu {
  public:
    // Builds the menu bar and the tool bar of `window`.
    explicit MainMenu(QMainWindow& window);

    // 文件
    QMenu* N1;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QAction* N6;
    // 控制
    QMenu* N10;
    QAction* N24;
    QAction* N25;
    QAction* N34;
    QAction* N32;
    QAction* N35;
    QAction* N26;
    QAction* N27;
    QAction* N39;
    QAction* N36;
    // 工具
    QMenu* N2;
    QAction* N12;
    QAction* N20;
    QAction* N23;
    // 设置
    QMenu* N7;
    QMenu* N28;
    QAction* N29;
    QAction* N30;
    QAction* N31;
    QAction* MAC1;
    QAction* UART1;
    // 调试
    QMenu* N8;
    QAction* N37;
    QAction* N38;
    QAction* N16Mb1;
    QAction* N33;
    // 帮助, a top-level item without submenu
    QAction* N9;

    QToolBar* ToolBar1;
    QToolButton* ToolButton5;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QToolButton* ToolButton13;
    QToolButton* ToolButton2;
    QToolButton* ToolButton12;
    QToolButton* ToolButton14;
    QToolButton* ToolButton15;
    QToolButton* ToolButton1;
    QToolButton* ToolButton18;
    QToolButton* ToolButton3;
    QToolButton* ToolButton9;
    QToolButton* ToolButton10;

    // The tool bar's buttons, left to right.
    std::vector<QToolButton*> Buttons() const;
    // The menu's items in order: each submenu's action, then its items.
    std::vector<QAction*> Items() const;

    // Sets the captions of the language table's column, and Qt's own texts
    // (dialog buttons) to the same language.
    void SetLanguage(Language language);
    // Qt's own texts; Chinese from the start.
    const QtTranslation& QtTexts() const { return *qtTexts_; }
    // From now on 语言 switches `texts`, the translation the program loaded
    // before its first message could be shown; the menu's own goes.
    void SpeakThrough(QtTranslation& texts);

    // Connects the item or button to `command`, which runs once the box being
    // typed in has finished (FinishTyping): a tool bar button takes no focus,
    // so the box would not know the user is done with it.
    static void Connect(QAction* item, const std::function<void()>& command);
    static void Connect(QToolButton* button, const std::function<void()>& command);
    // Connects the item or button to `command` and enables it; until then a
    // command of a later part stays disabled.
    static void Install(QAction* item, const std::function<void()>& command);
    static void Install(QToolButton* button, const std::function<void()>& command);

  private:
    QMainWindow& window_;
    // Loaded with the menu, for a program that loaded none before.
    QtTranslation ownTexts_;
    QtTranslation* qtTexts_ = &ownTexts_;
};

}  // namespace ui
