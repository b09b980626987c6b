/*
 * Builds the main window's menu bar and tool bar in code, naming every menu, item and button by
 * objectName. The items, the 帮助 action and all buttons but 新建 start disabled, and Install both
 * connects and enables them. Items() walks the built menu so SetLanguage can relabel items by name
 * from LanguageTable, and the Qt translation in use is switched to the same language. SpeakThrough
 * swaps that translation for one the program loaded itself. Connect wraps every command so
 * FinishTyping runs first.
 */
#include "ui/main_menu.h"

#include <QMenuBar>

#include "ui/finished_entry.h"

namespace ui {

const std::vector<LanguageRow>& LanguageTable() {
    // Built once on first use; captions here can differ from the constructor's, e.g. N25 starts as
    // "播放或发送" and becomes "播放并发送" once Simplified Chinese is chosen.
    static const std::vector<LanguageRow> table = {
        {"N1", "File", "文件", "文件"},
        {"N3", "Open", "打开", "打開"},
        {"N4", "Save", "保存", "保存"},
        {"N5", "Save As....", "另存为....", "另存為...."},
        {"N6", "Exit", "退出", "退出"},
        {"N10", "Control", "控制", "控制"},
        {"N24", "Preview", "预览", "預覽"},
        {"N25", "Play and Send", "播放并发送", "播放幷發送"},
        {"N26", "Pause", "暂停播放", "暫停播放"},
        {"N27", "Stop", "停止播放", "停止播放"},
        {"N39", "Calibrate Time", "校准时间", "校準時間"},
        {"N2", "Tool", "工具", "工具"},
        {"N12", "Notepad", "记事本", "記事本"},
        {"N20", "Paint", "画图", "畫圖"},
        {"N23", "Calc", "计算器", "計算器"},
        {"N7", "Option", "设置", "設置"},
        {"N28", "Language", "语言", "語言"},
        {"N29", "Simplified chinese", "简体中文", "簡體中文"},
        {"N30", "English", "英文", "英文"},
        {"N31", "Traditional chinese", "繁体中文", "繁體中文"},
        {"N8", "Test", "调试", "調試"},
        {"N37", "Start Test", "开始调试", "開始測試"},
        {"N38", "Exit Test", "结束调试", "結束測試"},
        {"N9", "Help", "帮助", "幫助"},
    };
    return table;
}

namespace {

// English, and any value not listed, yields an empty locale name.
QString QtLocale(Language language) {
    switch (language) {
        case Language::SimplifiedChinese:
            return QStringLiteral("zh_CN");
        case Language::TraditionalChinese:
            return QStringLiteral("zh_TW");
        case Language::English:
            break;
    }
    return {};
}

// A null parent puts the menu on the bar itself. The name goes on the menu and on its action,
// since Items() walks actions and SetLanguage finds submenus such as N28 by that name.
QMenu* Submenu(QMenuBar* bar, QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent != nullptr ? parent->addMenu(QString::fromUtf8(caption))
                                    : bar->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* Item(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    action->setEnabled(false);  // enabled once its command is installed
    return action;
}

QToolButton* Button(QToolBar* bar, const char* name, const char* caption, const char* hint) {
    auto* button = new QToolButton(bar);  // owned by the tool bar
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setEnabled(false);
    bar->addWidget(button);
    return button;
}

}  // namespace

MainMenu::MainMenu(QMainWindow& window) : window_(window) {
    // The program speaks Simplified Chinese from the start, Qt's dialogs too.
    ownTexts_.Use(StartUpQtLocale());
    QMenuBar* bar = window.menuBar();
    bar->setObjectName("MainMenu1");
    N1 = Submenu(bar, nullptr, "N1", "文件(&F)");
    N3 = Item(N1, "N3", "打开");
    N4 = Item(N1, "N4", "保存");
    N5 = Item(N1, "N5", "另存为");
    N6 = Item(N1, "N6", "退出");
    N10 = Submenu(bar, nullptr, "N10", "控制(&C)");
    N24 = Item(N10, "N24", "预览");
    N25 = Item(N10, "N25", "播放或发送");
    N34 = Item(N10, "N34", "舞台模式");
    N32 = Item(N10, "N32", "群发");
    N35 = Item(N10, "N35", "集群同步");
    N26 = Item(N10, "N26", "暂停播放");
    N27 = Item(N10, "N27", "停止播放");
    N39 = Item(N10, "N39", "校准时钟");
    N36 = Item(N10, "N36", "群校时钟");
    N2 = Submenu(bar, nullptr, "N2", "工具(&T)");
    N12 = Item(N2, "N12", "记事本");
    N20 = Item(N2, "N20", "画图");
    N23 = Item(N2, "N23", "计算器");
    N7 = Submenu(bar, nullptr, "N7", "设置(&O)");
    N28 = Submenu(bar, N7, "N28", "语言");
    N29 = Item(N28, "N29", "简体中文");
    N30 = Item(N28, "N30", "英文");
    N31 = Item(N28, "N31", "繁体中文");
    MAC1 = Item(N7, "MAC1", "MAC写入");
    UART1 = Item(N7, "UART1", "UART使能");
    N8 = Submenu(bar, nullptr, "N8", "调试(&T)");
    N37 = Item(N8, "N37", "测试单元板");
    N38 = Item(N8, "N38", "结束测试单元板");
    N16Mb1 = Item(N8, "N16Mb1", "测试16Mb存储器");
    N33 = Item(N8, "N33", "固件版本检测");
    // 帮助 is an action on the bar itself, so Items() lists it with no submenu under it.
    N9 = bar->addAction(QString::fromUtf8("帮助(&H)"));
    N9->setObjectName("N9");
    N9->setEnabled(false);

    ToolBar1 = window.addToolBar(QString());
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolButton5 = Button(ToolBar1, "ToolButton5", "新建", "新建");
    ToolButton6 = Button(ToolBar1, "ToolButton6", "打开", "打开");
    ToolButton7 = Button(ToolBar1, "ToolButton7", "保存", "保存");
    ToolButton13 = Button(ToolBar1, "ToolButton13", "发送", "发送");
    ToolButton2 = Button(ToolBar1, "ToolButton2", "U盘", "脱机写入磁盘");
    ToolButton12 = Button(ToolBar1, "ToolButton12", "预览", "预览");
    ToolButton14 = Button(ToolBar1, "ToolButton14", "暂停", "暂停");
    ToolButton15 = Button(ToolBar1, "ToolButton15", "停止", "停止");
    ToolButton1 = Button(ToolBar1, "ToolButton1", "校时", "校准时钟");
    ToolButton18 = Button(ToolBar1, "ToolButton18", "连接", "连接其他程序");
    ToolButton3 = Button(ToolBar1, "ToolButton3", "群控", "群控");
    ToolButton9 = Button(ToolBar1, "ToolButton9", "模拟", "显示预览窗");
    ToolButton10 = Button(ToolBar1, "ToolButton10", "编辑", "编辑");
    // 新建 has no command and stays as the form has it: enabled, doing nothing.
    ToolButton5->setEnabled(true);
}

// The same left-to-right order in which the constructor added the buttons.
std::vector<QToolButton*> MainMenu::Buttons() const {
    return {ToolButton5,  ToolButton6,  ToolButton7,  ToolButton13, ToolButton2,
            ToolButton12, ToolButton14, ToolButton15, ToolButton1,  ToolButton18,
            ToolButton3,  ToolButton9,  ToolButton10};
}

std::vector<QAction*> MainMenu::Items() const {
    std::vector<QAction*> items;
    // A std::function is used because the lambda calls itself for each submenu; separators are
    // skipped, and a submenu's action comes before its items.
    const std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator()) continue;
            items.push_back(action);
            if (QMenu* menu = action->menu()) walk(menu->actions());
        }
    };
    walk(window_.menuBar()->actions());
    return items;
}

void MainMenu::SetLanguage(Language language) {
    // For each of the 24 rows the items are listed again and matched by name. An item with no row
    // keeps its caption in every language, e.g. N34 stays "舞台模式" under English.
    for (const LanguageRow& row : LanguageTable()) {
        // Any language other than English and Simplified Chinese takes the traditional column.
        const char* text = language == Language::English             ? row.english
                           : language == Language::SimplifiedChinese ? row.simplified
                                                                     : row.traditional;
        for (QAction* item : Items())
            if (item->objectName() == row.item) item->setText(QString::fromUtf8(text));
    }
    // Whichever translation qtTexts_ points to, the menu's own or the one passed to SpeakThrough,
    // is switched as well.
    qtTexts_->Use(QtLocale(language));
}

void MainMenu::SpeakThrough(QtTranslation& texts) {
    // Passing the translation already in use changes nothing.
    if (&texts == qtTexts_) return;
    // The new translation is brought to the current locale first, so the shown language does not
    // change; ownTexts_ is then given an empty locale, and `texts` must outlive the menu, which
    // keeps only its address.
    if (texts.Locale() != qtTexts_->Locale()) texts.Use(qtTexts_->Locale());
    ownTexts_.Use({});
    qtTexts_ = &texts;
}

void MainMenu::Connect(QAction* item, const std::function<void()>& command) {
    // The command is captured by value and the item is the connection's context, so the command
    // lives as long as the item.
    QObject::connect(item, &QAction::triggered, item, [command] {
        FinishTyping();
        command();
    });
}

void MainMenu::Connect(QToolButton* button, const std::function<void()>& command) {
    QObject::connect(button, &QToolButton::clicked, button, [command] {
        FinishTyping();
        command();
    });
}

void MainMenu::Install(QAction* item, const std::function<void()>& command) {
    // A second Install on the same item adds a second connection, and the command then runs twice
    // per trigger.
    Connect(item, command);
    item->setEnabled(true);
}

void MainMenu::Install(QToolButton* button, const std::function<void()>& command) {
    Connect(button, command);
    button->setEnabled(true);
}

}  // namespace ui
