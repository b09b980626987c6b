#include "ui/tform1.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <set>
#include <vector>

#include "border/painter.h"
#include "core/globals.h"
#include "core/kept_changes.h"
#include "core/mosaic_orders.h"
#include "core/project_binary_writer.h"
#include "core/project_open.h"
#include "core/project_xml_commands.h"
#include "core/project_xml_file.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "render/effect_lists.h"
#include "render/window_outline.h"
#include "ui/finished_entry.h"
#include "ui/globals.h"
#include "ui/limit_refusals.h"
#include "ui/once_messages.h"
#include "ui/startup.h"
#include "ui/tform2.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "ui/tform8.h"
#include "ui/tform9.h"
#include "ui/tool_programs.h"

namespace ui {

namespace {

QStringList SizeTexts() {
    QStringList sizes;
    for (int i = 0; i <= 500; ++i) sizes << QString::number(i);
    return sizes;
}

constexpr const char* kProjectFilter = "节目文件|*.qm";
constexpr const char* kUnsavedAtClose = "项目尚未保存，退出前要保存吗？";
constexpr const char* kUnsavedAtOpen =
    "当前项目有尚未保存的修改，打开的项目将替换它。替换前要保存吗？";
constexpr const char* kConfirmDelete = "确定要删除吗？";
constexpr const char* kConfirmCaption = "确认";

// What 另存为 says after writing its copy: the copy's form and file, and the
// file 保存 goes on writing.
std::string SavedCopyNote(const std::string& copy, const std::string& workingFile) {
    const std::string wrote = "已将项目的副本以二进制形式保存到“" + copy + "”。\n";
    if (workingFile.empty())
        return wrote + "项目仍没有工作文件：保存 时会询问文件名，以 XML 形式保存。";
    return wrote + "保存 仍写入工作文件“" + workingFile + "”（XML 形式），不写入这个副本。";
}

// Puts the widgets one below the other in `panel`.
void Stack(QWidget& panel, std::initializer_list<QWidget*> widgets) {
    auto* layout = new QVBoxLayout(&panel);  // owned by the panel
    for (QWidget* widget : widgets) {
        widget->setParent(&panel);
        layout->addWidget(widget);
    }
    layout->addStretch();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), document(core::ProgramDocument()) {
    setObjectName("Form1");
    resize(1024, 700);
    for (auto [widget, name] : {std::pair<QWidget*, const char*>{&Panel1, "Panel1"},
                                {&Image1, "Image1"},
                                {&Panel2, "Panel2"},
                                {&Panel3, "Panel3"},
                                {&XSP, "XSP"},
                                {&ComboBox29, "ComboBox29"},
                                {&ComboBox30, "ComboBox30"},
                                {&ComboBox18, "ComboBox18"},
                                {&ComboBox4, "ComboBox4"}})
        widget->setObjectName(name);
    for (QComboBox* box : {&ComboBox29, &ComboBox30, &ComboBox18, &ComboBox4})
        box->setEditable(true);
    // The boxes of each kind panel.
    Stack(kindPanels.Panel7, {&ComboBox29, &ComboBox30});
    ComboBox4.setParent(&kindPanels.Panel4);
    kindPanels.Panel4.layout()->addWidget(&ComboBox4);

    Image1.setText(QString::fromUtf8("RUZidaz"));
    Image1.setAlignment(Qt::AlignCenter);
    auto* picture = new QVBoxLayout(&Panel1);  // owned by the panel
    picture->addWidget(&Image1);
    LayOutColumns();
    WireCommands();
    WireScreenPages();
    WireProgramPanel();
    WireTextPanels();
    WirePreview();
    WireDelivery();
    WireCards();
    ConnectSessionEnd();
    WireSpareHandlers();
}

TForm1::~TForm1() {
    // Panels made after the members go first: their widgets sit on pages the
    // members own.
    settingsPages.reset();
}

void TForm1::WireCommands() {
    MainMenu::Install(menu.N3, [this] { N3Click(); });
    MainMenu::Install(menu.ToolButton6, [this] { N3Click(); });
    MainMenu::Install(menu.N4, [this] { N4Click(); });
    MainMenu::Install(menu.ToolButton7, [this] { N4Click(); });
    MainMenu::Install(menu.N5, [this] { N5Click(); });
    MainMenu::Install(menu.N6, [this] { N6Click(); });
    MainMenu::Install(menu.N9, [this] { N9Click(); });
    MainMenu::Install(menu.N12, [] { StartTool("notepad"); });
    MainMenu::Install(menu.N23, [] { StartTool("calculator"); });
    MainMenu::Install(menu.N20, [] { StartTool("paint"); });
    MainMenu::Install(menu.N29, [this] { menu.SetLanguage(Language::SimplifiedChinese); });
    MainMenu::Install(menu.N30, [this] { menu.SetLanguage(Language::English); });
    MainMenu::Install(menu.N31, [this] { menu.SetLanguage(Language::TraditionalChinese); });

    QObject::connect(tree.N22, &QAction::triggered, this, [this] { N22Click(); });
    QObject::connect(tree.N11, &QAction::triggered, this, [this] { N11Click(); });
    const std::pair<QAction*, core::WindowCommand> windows[] = {
        {tree.N13, core::WindowCommand::PictureText},
        {tree.N14, core::WindowCommand::Text},
        {tree.N15, core::WindowCommand::SingleLineText},
        {tree.N16, core::WindowCommand::StaticText},
        {tree.N21, core::WindowCommand::Animation},
        {tree.N17, core::WindowCommand::Table},
        {tree.N18, core::WindowCommand::Countdown},
        {tree.N19, core::WindowCommand::DateTime},
        {tree.N40, core::WindowCommand::DynamicData}};
    for (const auto& [item, command] : windows)
        QObject::connect(item, &QAction::triggered, this,
                         [this, command = command] { AddWindowClick(command); });
    // 添加内容 opens its menu only for a program or a window.
    QObject::disconnect(&tree.SpeedButton6, &QToolButton::clicked, nullptr, nullptr);
    QObject::connect(&tree.SpeedButton6, &QToolButton::clicked, this,
                     [this] { SpeedButton6Click(); });
    QObject::connect(&tree.SpeedButton8, &QToolButton::clicked, this,
                     [this] { SpeedButton8Click(); });
    QObject::connect(&tree.SpeedButton9, &QToolButton::clicked, this,
                     [this] { SpeedButton9Click(); });
    QObject::connect(&tree.SpeedButton10, &QToolButton::clicked, this,
                     [this] { SpeedButton10Click(); });
    QObject::connect(&tree, &ProjectTreePanel::userSelected, this, [this] { PanelUpdate(); });
}

bool TForm1::InstallCommand(const QString& name, const std::function<void()>& command) {
    for (QAction* item : menu.Items())
        if (item->objectName() == name) {
            MainMenu::Install(item, command);
            return true;
        }
    for (QToolButton* button : menu.Buttons())
        if (button->objectName() == name) {
            MainMenu::Install(button, command);
            return true;
        }
    if (auto* button = findChild<QAbstractButton*>(name)) {
        QObject::connect(button, &QAbstractButton::clicked, this, [command] { command(); });
        return true;
    }
    return false;
}

void TForm1::FormCreate() {
    FillTextPanelLists(platform::FontFamilyList());
    const QStringList sizes = SizeTexts();
    for (QComboBox* list : {&ComboBox29, &ComboBox30}) {
        list->clear();
        list->addItems(sizes);
    }
    {
        // The effect boxes offer their own list until a screen chooses one.
        const QSignalBlocker single(&ComboBox18);
        const QSignalBlocker item(&ComboBox4);
        const QString shown = ComboBox18.currentText();
        ComboBox18.clear();
        for (const std::string_view effect : render::InitialEffectList)
            ComboBox18.addItem(QString::fromUtf8(effect.data(), qsizetype(effect.size())));
        ComboBox18.setCurrentText(shown);
        ComboBox4.clear();
        for (int i = 0; i < ComboBox18.count(); ++i) ComboBox4.addItem(ComboBox18.itemText(i));
    }

    Panel1.show();
    Panel2.hide();
    Panel3.hide();
    XSP.hide();

    core::FillMosaicOrders();
    ListAdaptersAtStartUp();
    AllocateClockLayout();
    InstallLoadHooks();
}

void TForm1::InstallLoadHooks() {
    // The project readers run the hub on what they select; the windows it
    // drew are noted, so that the load's end draws only the others.
    document.Hooks().panelUpdate = [form = QPointer<TForm1>(this)](core::DocumentNode& node) {
        if (form == nullptr) return;
        form->drawnByLoad_.insert(node.Id());
        form->PanelUpdate();
    };
}

void TForm1::ShowLoadedProject() {
    std::set<core::NodeId> drawn;
    drawn.swap(drawnByLoad_);
    core::DocumentNode* selected = document.Selected();
    if (selected != nullptr) {
        // Every window of the program the preview shows gets its picture:
        // the binary reader runs the hub on the window it read last only.
        if (core::DocumentNode* program = border::BorderProgramNode(selected)) {
            std::vector<core::DocumentNode*> undrawn;
            for (const auto& window : program->Children())
                if (window.get() != selected && !drawn.contains(window->Id()))
                    undrawn.push_back(window.get());
            for (core::DocumentNode* window : undrawn) {
                document.Select(window);
                PanelUpdate();
            }
            if (!undrawn.empty()) {
                document.Select(selected);
                PanelUpdate();
            }
        }
    }
}

void TForm1::AttachPreview(TForm2& form2) {
    form2_ = &form2;
    KeepPreviewAbove(form2);
    pictures_ = std::make_unique<PreviewPictures>(document, form2);
    ConnectPreview(form2);
}

void TForm1::newXSP() {
    document.SetCurrentScreenFromNode(&document.AddScreen(core::NewScreen()));
}

// --- the panel hub ---

void TForm1::ShowPanel(QWidget* panel) {
    Panel1.hide();
    for (QWidget* p : {&XSP, &Panel3, &Panel2}) p->setVisible(p == panel);
}

void TForm1::imageXY(const core::DocumentNode* node) {
    if (pictures_) pictures_->ShowProgramOf(node);
}

void TForm1::PanelUpdate() {
    core::DocumentNode* node = document.Selected();
    if (node != nullptr) document.SetCurrentScreenFromNode(node);
    if (node == nullptr) return;
    switch (node->Level()) {
        case core::NodeLevel::Screen:
            ShowPanel(&XSP);
            FillScreenPanel(*node);
            ++hubFills.screen;
            imageXY(node);
            break;
        case core::NodeLevel::Program:
            ShowPanel(&Panel3);
            FillProgramPanel(*node);
            ++hubFills.program;
            imageXY(node);
            break;
        case core::NodeLevel::Window:
            FillWindowPanel(*node);
            ShowPanel(&Panel2);
            imageXY(node);
            if (preview != nullptr) preview->ShowPlaced();
            break;
    }
}

// The fills of the panels; each area adds its own controls' lines here.
void TForm1::FillScreenPanel(core::DocumentNode& node) {
    screenPages.Fill(node);
    FillPlacement(node);
    settingsPages->Bind(node);
}

void TForm1::FillProgramPanel(core::DocumentNode& node) {
    programPage.FillProgramArea(node);
    FillPlacement(node);
}

void TForm1::FillWindowPanel(core::DocumentNode& node) {
    windowPage.Fill(node);
    FillTextPanels(node);
    kindPanels.ShowWindow(node);
    itemList->FillItemList(node);
    FillPlacement(node);
}

// --- adding, deleting, moving ---

void TForm1::N22Click() {
    if (!MayAdd(document.Tree(), core::ProjectPart::Screen)) return;
    Panel2.hide();
    Panel3.hide();
    newXSP();
    // The new screen is selected, so the screen page edits a screen.
    document.Select(&document.Screen(document.ScreenCount() - 1));
    PanelUpdate();
}

void TForm1::N11Click() {
    if (document.Empty()) return;
    if (document.Selected() == nullptr) {
        document.Select(&document.Screen(0));
        PanelUpdate();
    }
    core::DocumentNode& selected = *document.Selected();
    if (!MayAdd(document.Tree(), core::ProjectPart::Program)) return;
    document.AddProgram(selected.ScreenNode(), core::NewProgram());
    tree.ExpandAll(selected);
}

void TForm1::AddWindowClick(core::WindowCommand command) {
    core::DocumentNode* selected = document.Selected();
    if (selected == nullptr || selected->Level() == core::NodeLevel::Screen) return;
    core::DocumentNode& program =
        selected->Level() == core::NodeLevel::Program ? *selected : *selected->Parent();
    // The window takes the size of its own program's screen.
    const core::Scrn& screen = *program.ScreenNode().Screen();
    auto window = core::NewWindow(command, screen);
    // A text window starts with its first text item.
    if (!MayAddWindow(document.Tree(), *window) ||
        (command == core::WindowCommand::Text && !MayAdd(document.Tree(), core::ProjectPart::Item)))
        return;
    // The document places the new window inside the screen, clear of the
    // border, as it adds it.
    core::DocumentNode& node = document.AddWindow(program, std::move(window));
    tree.ExpandAll(program);
    document.Select(&node);
    PanelUpdate();
    if (command == core::WindowCommand::Text) itemList->NewTextItem(node);
    // The window's outline on its picture: a drawing, no edit of its record.
    document.Draw(node, [](core::DocumentNode& n) { render::DrawWindowBorder(*n.Window()); });
}

void TForm1::SpeedButton6Click() {
    if (document.Empty()) return;
    core::DocumentNode* selected = document.Selected();
    if (selected == nullptr) {
        document.Select(&document.Screen(0));
        PanelUpdate();
        return;
    }
    if (selected->Level() == core::NodeLevel::Screen) return;
    tree.PopupMenu2.popup(tree.SpeedButton6.mapToGlobal(QPoint(0, tree.SpeedButton6.height())));
}

void TForm1::SpeedButton8Click() {
    core::DocumentNode* selected = document.Selected();
    if (selected == nullptr) return;
    if (platform::MessageBox(kConfirmDelete, kConfirmCaption, platform::Buttons::OkCancel) !=
        platform::Reply::Ok)
        return;
    document.Delete(*selected);
    PanelUpdate();
}

void TForm1::SpeedButton9Click() {
    if (core::DocumentNode* selected = document.Selected()) document.MoveDown(*selected);
}

void TForm1::SpeedButton10Click() {
    if (core::DocumentNode* selected = document.Selected()) document.MoveUp(*selected);
}

// --- the project file ---

namespace {

// "led_config.ini" names what the next start opens; said when it cannot.
void SayWhetherRemembered(core::Result<core::SaveWarning> remembered) {
    if (!remembered.ok())
        platform::ShowMessage(remembered.failure().message);
    else
        platform::ShowSaveWarning(remembered.value());
}

// The next start opens the working file.
void NameWorkingFileForNextStart(const core::ProjectDocument& document) {
    SayWhetherRemembered(core::RememberWorkingFile(document));
}

}  // namespace

void TForm1::N3Click() {
    const ScopedOnceMessages once;
    const std::optional<std::string> path = platform::OpenFileDialog(kProjectFilter);
    if (!path || path->empty()) return;
    // The whole file is read and checked before the document is touched.
    auto checked = core::CheckProjectFile(*path);
    if (!checked.ok()) {
        platform::ShowMessage(checked.failure().message);
        return;
    }
    // The open replaces the project: changes not in a file are the user's to keep.
    if (!MayLeaveProject(LeaveBy::Open)) return;
    auto& project = checked.value();
    auto installed = core::InstallCheckedProject(document, project, core::OpenMode::Replace);
    if (!installed.ok()) {
        // The project stays as it was, its changes with it.
        platform::ShowMessage(installed.failure().message);
        PanelUpdate();
        return;
    }
    // The next start opens what was opened, a binary project too (which
    // then has no working file either).
    SayWhetherRemembered(core::RememberProjectFile(project.path));
    PanelUpdate();
    ShowLoadedProject();
    // Showing the project drew it; the project is as its file holds it.
    document.MarkUnmodified();
}

void TForm1::N4Click() {
    core::SaveProject();
    PanelUpdate();
}

void TForm1::N5Click() {
    if (!document.Empty()) {
        document.Select(&document.Screen(0));
        PanelUpdate();
    }
    const auto name = platform::SaveFileDialog(kProjectFilter, "");
    if (!name || name->empty()) return;
    const core::BinarySaveResult saved = core::SaveBinaryProjectAs(document, *name);
    PanelUpdate();
    if (!saved.ok) {
        platform::ShowMessage(saved.message);
        return;
    }
    // The copy is not the working file: the user is told which file 保存 writes.
    std::string text = SavedCopyNote(core::BinaryProjectPath(*name), document.FileName());
    for (const auto& note : saved.notes) text += "\n" + note;
    if (!saved.warning.empty()) text += "\n" + saved.warning;
    platform::ShowNotice(text);
}

void TForm1::N6Click() {
    close();
}

void TForm1::N9Click() {
    platform::ShowNotice("RUZidaz LED 控制系统\n");
}

void TForm1::ToolButton18Click() {
    if (unattendedForm != nullptr && unattendedForm->FormCreate()) core::GroupSendActive = 1;
}

void TForm1::InstallUnattendedMode() {
    MainMenu::Install(menu.ToolButton18, [this] { ToolButton18Click(); });
}

// --- closing ---

bool TForm1::FormClose() {
    if (closed_) return true;
    FinishTyping();
    CloseOpenEditors();
    if (!MayLeaveProject(LeaveBy::Close)) return false;
    NameWorkingFileForNextStart(document);
    ShutDown();
    return true;
}

bool TForm1::MayLeaveProject(LeaveBy by) {
    if (!document.Modified()) return true;
    const bool closing = by == LeaveBy::Close;
    // A project with a file is saved at close without a question.
    if (!closing || document.FileName().empty()) {
        switch (platform::MessageBox(closing ? kUnsavedAtClose : kUnsavedAtOpen, "",
                                     platform::Buttons::SaveDiscardCancel)) {
            case platform::Reply::Yes:
                break;
            case platform::Reply::No:
                return true;
            default:
                return false;
        }
    }
    if (closing) return SavedOrLetGo();
    // The project stays unless it was saved: the open is given up.
    return core::SaveProject() == core::SaveOutcome::Saved;
}

namespace {

// Nothing is asked while it lives: every message and question gets the
// answer of a program without a window system (platform/dialogs.h).
class NoQuestions {
  public:
    NoQuestions() : previous_(platform::InstallDialogs(nullptr)) {}
    ~NoQuestions() { platform::InstallDialogs(previous_); }
    NoQuestions(const NoQuestions&) = delete;
    NoQuestions& operator=(const NoQuestions&) = delete;

  private:
    std::shared_ptr<platform::Dialogs> previous_;
};

}  // namespace

void TForm1::EndWithoutQuestions() {
    if (closed_) return;
    {
        const NoQuestions unasked;
        // A refusal of what was being typed goes to standard error.
        FinishTyping();
        CloseOpenEditors();
        if (document.Modified())
            if (auto kept = core::SaveProjectUnasked(document, core::KeptChangesFolders());
                !kept.ok())
                platform::ShowMessage(kept.failure().message);  // to standard error
        NameWorkingFileForNextStart(document);
    }
    ShutDown();
}

bool TForm1::SavedOrLetGo() {
    switch (core::SaveProject()) {
        case core::SaveOutcome::Saved:
            return true;
        case core::SaveOutcome::Cancelled:
            // The user cancelled the save, not the work: they stay with it.
            return false;
        case core::SaveOutcome::Failed:
            // The save has shown why it failed; losing the work is the
            // user's choice.
            return platform::AskYesNo("保存失败，仍要退出吗？");
    }
    return false;
}

void TForm1::ShutDown() {
    if (closed_) return;
    closed_ = true;
    // Nothing may still use the capture library when it goes.
    cardRunner.Wait();
    StopWorkerThreads();
    ReleasePacketCapture();
}

// An open text or table editor holds edits its item has not taken yet: it
// closes as the user's close would, so the item is saved with the project.
void TForm1::CloseOpenEditors() {
    if (Form3 != nullptr && Form3->isVisible()) Form3->close();
    if (Form4 != nullptr && Form4->isVisible()) Form4->close();
}

// A quit that bypassed the close (the desktop session ending is handled by
// CloseWithTheSession) still runs the close's work once. Nothing can keep the
// program then: changes are kept without a question, and the threads and the
// capture library go whatever the save's outcome.
void TForm1::ConnectSessionEnd() {
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return;
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { EndWithoutQuestions(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window ends the program, whatever else is open.
    if (QCoreApplication::instance() != nullptr) QCoreApplication::quit();
}

}  // namespace ui
