#pragma once
// The main window "RUZidaz": menu and tool bar, the project tree, and the
// property panels on the right, of which the panel hub shows one. Each part
// is its own class; the window wires them to the program's document.
// Controls carry the names the program's handlers use, also as objectName.

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/new_window.h"
#include "core/project_document.h"
#include "encode/card_settings.h"
#include "link/card_command_runner.h"
#include "link/card_frame_link.h"
#include "link/network_probe.h"
#include "link/relay_login.h"
#include "ui/card_links.h"
#include "link/rv_comm_device.h"
#include "link/send_data.h"
#include "link/udp_link.h"
#include "ui/item_list_panel.h"
#include "ui/countdown_panel.h"
#include "ui/date_time_panel.h"
#include "ui/main_menu.h"
#include "ui/main_window_title.h"
#include "ui/preview_pictures.h"
#include "ui/preview_playback.h"
#include "ui/program_page.h"
#include "ui/project_tree_panel.h"
#include "ui/screen_mode_followers.h"
#include "ui/screen_pages.h"
#include "ui/tform2.h"
#include "ui/relay_session.h"
#include "ui/screen_settings_pages.h"
#include "ui/send_command.h"
#include "ui/single_line_panel.h"
#include "ui/static_text_panel.h"
#include "ui/window_kind_panels.h"
#include "ui/window_page.h"
#include "ui/window_picture_listener.h"
#include "platform/bitmap.h"

namespace ui {

class TForm8;

class TForm5;
class TForm6;

class TForm1 : public QMainWindow, public MainWindowControl {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation event: font and size lists, hidden property panels, the
    // mosaic orders, the adapter list and the shared clock layout.
    void FormCreate();
    // The close event: saves the project, stops and joins the worker threads
    // and lets the packet-capture library go. Runs once. When the user
    // cancels the name of a new project's file, or the save fails and they
    // answer that they stay, false: the program runs on with the project as
    // it was.
    bool FormClose();
    // The close when nobody can be asked (the desktop session ends without
    // leave to interact, or the application quits past the close): changes
    // are kept in a file without a question (core::SaveProjectUnasked), then
    // the close's work runs. Runs once, never waits on the user.
    void EndWithoutQuestions();
    // Whether the project may be left: true when it holds no unsaved
    // changes, or they were saved, or the user chose 不保存. The close saves a
    // project with a file unasked and asks of one without; 打开 always asks
    // of a changed project.
    enum class LeaveBy { Close, Open };
    bool MayLeaveProject(LeaveBy by);

    // Puts the windows' pictures onto the preview form.
    void AttachPreview(TForm2& form2);
    PreviewPictures* Pictures() const { return pictures_.get(); }

    // After a project load (start-up or 打开): every window of the shown
    // program has its picture, the hub has shown the selection, and the
    // preview is translucent in the desktop modes.
    void ShowLoadedProject();

    // A new screen with the default settings as the last screen of the tree;
    // it becomes the current screen without being selected.
    void newXSP();

    // The panel hub: the selected node's screen becomes current and the panel
    // of its level is shown and filled.
    void PanelUpdate();
    // Shows the window pictures of the program concerned by `node`.
    void imageXY(const core::DocumentNode* node);
    // After a play, a send or an export (停止 left every window black): each
    // window of the current screen shows what it showed before, and the
    // selection's program is in view.
    void ShowWindowsAgain();

    // Commands.
    void N3Click();                                    // 打开
    void N4Click();                                    // 保存
    void N5Click();                                    // 另存为
    void N6Click();                                    // 退出
    void N9Click();                                    // about
    void N22Click();                                   // new screen
    void N11Click();                                   // new program
    void AddWindowClick(core::WindowCommand command);  // N13 .. N40
    void SpeedButton6Click();                          // 添加内容
    void SpeedButton8Click();                          // delete
    void SpeedButton9Click();                          // down
    void SpeedButton10Click();                         // up
    void ToolButton18Click();                          // 连接
    // Enables 连接, the unattended window's start (once it is connected).
    void InstallUnattendedMode();

    // Installs a later part's command on a menu item or tool button by name
    // and enables it. A push button of a panel found by name gets the command
    // on its click and keeps its enabled state (the panel's rules own it).
    bool InstallCommand(const QString& name, const std::function<void()>& command);

    // Each area of the main window keeps its handlers in its own file
    // (tform1_<area>.cpp); the blocks below hold their declarations.

    // ---- screen pages "帧速率" .. "开关机", settings password (tform1_screen_pages.cpp)
    // The pages, the card buttons and the password overlay; made by
    // WireScreenPages.
    std::unique_ptr<ScreenSettingsPages> settingsPages;
    // ---- program panel and item list (tform1_program.cpp)
    // Connects the border editor made after the main window to the preset
    // pickers of the program panel.
    void ConnectItemEditors();
    // The item list Panel4, a page of its own; made by WireProgramPanel.
    std::unique_ptr<ItemListPanel> itemList;
    // ---- text, date/time and countdown panels (tform1_text_panels.cpp)
    // The kind panels `Panel5`, `Panel6`, `Panel8` and `Panel11`, owned by them.
    SingleLinePanel* singleLinePanel = nullptr;
    StaticTextPanel* staticTextPanel = nullptr;
    DateTimePanel* dateTimePanel = nullptr;
    CountdownPanel* countdownPanel = nullptr;
    // Fills the kind panel of a single-line, static text, date/time or
    // countdown window and draws the window.
    void FillTextPanels(core::DocumentNode& window);
    void FillTextPanelLists(const QStringList& fonts);
    // ---- preview placement and playback (tform1_preview.cpp)
    // Links the preview's pictures, handles and menu to this window.
    void ConnectPreview(TForm2& form2);
    // The hub's share of the preview: the handles around a selected window
    // (hidden for a screen or a program) and the clamp of the window.
    void FillPlacement(core::DocumentNode& node);
    // The mouse on a window picture of the preview, in the picture's
    // coordinates; detached while the screen plays.
    void MouseDown(core::NodeId window, QMouseEvent& event);
    void MouseMove(core::NodeId window, QMouseEvent& event);
    void MouseUp(core::NodeId window, QMouseEvent& event);
    // The preview's pictureMouse, to the three above.
    void PictureMouse(core::NodeId window, QMouseEvent& event);
    // Whether the preview's window pictures reach this window (not while the
    // screen plays).
    bool HearsPictureMouse() const { return bool(pictureMouseLink_); }
    // Play controls.
    void ToolButton12Click();  // 预览
    void N24Click();
    void ToolButton14Click();  // 暂停
    void N26Click();
    void ToolButton15Click();  // 停止
    void N27Click();
    void N34Click();           // 舞台模式
    void ToolButton9Click();   // 模拟: the preview shown or hidden
    void ToolButton10Click();  // 编辑: folds the main window
    // A key pressed anywhere in the main window (the stage keys).
    void FormKeyDown(int key);
    // The window pictures' mouse and the rich-text editor's change handler
    // off while the screen plays, and on again.
    void LockEditing() override;
    void UnlockEditing();
    // The send's start of the player (not in the two plain offline modes):
    // editing locked, the player from the selected program when one is
    // selected, 预览 and 发送 disabled, height 121. 停止 ends it.
    void StartPlaybackForSend();
    render::PlayControls& PlayControls() { return playback->Controls(); }

    uint8_t Dragging = 0;
    int32_t DragStartX = 0;
    int32_t DragStartY = 0;
    QPointer<TForm2> preview;  // the preview form may go first
    std::unique_ptr<PreviewPlayback> playback;
    // ---- send, transfer, export and group commands (tform1_delivery.cpp)
    void ToolButton13Click();  // 发送
    void N25Click();           // 播放或发送
    void N32Click();           // 群发
    void ToolButton2Click();   // U盘
    void Timer6Timer();        // the offline build's tick
    // The player's end of an arbitrary-partition screen; nothing without a running build.
    void EndOfScreen();
    void N35Click();           // 集群同步
    void ToolButton3Click();   // 群控
    void Button2Click();       // serial link set-up (developer control)
    void Timer7Timer();        // serial monitor
    void Button20Click();      // SRAM test (developer)
    void Button17Click();      // raw test frame (developer)
    // The send's part of 停止 (ToolButton15, N27, Form5's 取消): a running
    // build ends without its file, the transfer thread is stopped and joined.
    void StopDelivery();
    // Connects the progress dialog and group control, which are created
    // after this window.
    void AttachDelivery(TForm5& form5, TForm6& form6);
    // What tests give the send in place of the outside world.
    struct DeliveryHooks {
        // The transfer thread's link; empty: the screen's own.
        cardlink::TransferLinkOpener openTransferLink;
    };
    // What the send command and the delivery windows ask of this window.
    void FindCard(core::DocumentNode& screenNode) override;
    void StartSendPlayback() override { StartPlaybackForSend(); }
    void HideHandles() override;
    void SetSendButtonsEnabled(bool enabled) override;
    void SetMainHeight(int height) override;
    void ShowMain(bool shown) override;
    void ShowStatusText(const std::string& text) override;
    void Stop() override;
    void BackToEditing() override;
    void ShowPreview(bool shown) override;
    void Quit() override;
    void SelectScreen(int screen) override;
    void StartSend() override { ToolButton13Click(); }
    void MinimiseToTray() override;
    void RestartGroupSend() override;
    DeliveryHooks delivery;
    // The send command and the delivery forms, once AttachDelivery ran.
    std::unique_ptr<SendCommand> sendCommand;
    TForm5* progressForm = nullptr;
    TForm6* groupForm = nullptr;
    QPushButton Button2{"Button2", this};
    QPlainTextEdit Memo3{"Memo3", this};
    QTimer Timer7{this};  // 50 ms, on once the serial link is set up
    cardlink::TRvCommDevice RvCommDevice1;
    // ---- card commands, tree handlers (tform1_cards.cpp)
    void ToolButton1Click();  // 校时
    void N39Click();          // 校准时钟
    void N36Click();          // 群校时钟
    void MAC1Click();         // MAC写入
    void UART1Click();        // UART使能
    void N37Click();          // 测试单元板
    void N38Click();          // 结束测试单元板
    void N16Mb1Click();       // 测试16Mb存储器
    void N33Click();          // 固件版本检测
    // Where the card commands' links come from (raw Ethernet unless a test
    // points them elsewhere), and the worker that runs one command at a time.
    CardLinks cardLinks = RawCardLinks();
    cardlink::CardCommandRunner cardRunner{this};
    // ---- relay, frame link, unattended mode (tform1_relay.cpp)
    // One frame for the current screen ("bmp" or "" for the desktop), a
    // "KNW" link logging in through UDP2. Group control shows the status.
    cardlink::CardLinkResult OpenCardLink(const std::string& source);
    // Connects the unattended-mode window to the program; 连接 runs its start.
    void InstallUnattended(TForm8& form8);
    // The relay login through UDP2, shared by 登陆 on the 通讯 page.
    RelaySession relay;
    TForm8* unattendedForm = nullptr;

    // ---- handlers no control reaches (tform1_spare_handlers.cpp)
    void Button21Click();       // the transfer thread told to end
    void SpeedButton17Click();  // a send that always plays; needs a bound card
    void SpeedButton18Click();  // the threads and playback timers stopped
    void SpeedButton19Click();  // 停止 keeping the buttons and the height
    void BitBtn2Click();        // the table editor shown
    void SpeedButton4Click();   // the preview shown or hidden
    void SpeedButton16Click();  // height 121 <-> 450
    void DHWenbUpdate();        // does nothing
    void Button25Click();       // the performance counter's tick in seconds x 900
    void Button28Click();       // whole days since 2009-3-18 10:03:28
    void SpeedButton20Click();  // a bare preview of the selection's screen
    void Button14Click();       // the UDP test datagram 00 01 02
    void Timer8Timer();         // the online poll of the screens
    void Timer9Timer();         // group control shown and started
    void Button26Click();       // the red plane of the current screen to data/0.bin
    // Draws the GIF's frames in turn stretched over `image`; the last stays.
    // False when the file is no readable GIF.
    bool gif(const std::string& path, platform::Bitmap& image);
    QTimer Timer8{this};  // 2000 ms, never switched on
    QTimer Timer9{this};  // 15000 ms, never switched on
    // Where Button14's datagram goes: the current screen's address (the new
    // screen's default when none) at this port.
    uint16_t udpTestPort = cardlink::kCardUdpPort;

    // How often the hub filled a screen's and a program's panel: a selection
    // that changes nothing must not run it again.
    struct HubFillCounts {
        int screen = 0;
        int program = 0;
    } hubFills;
    core::ProjectDocument& document;
    // The title names the working file and marks unsaved changes.
    MainWindowTitleKeeper titleKeeper{document, *this};

    MainMenu menu{*this};
    QWidget central{this};
    ProjectTreePanel tree{document, &central};
    QWidget Panel1{&central};
    QLabel Image1{&Panel1};
    // Property panels of windows, programs and screens.
    QWidget Panel2{&central};
    QWidget Panel3{&central};
    QWidget XSP{&central};
    // The pages "基本" and "高级" with their handlers.
    ScreenPages screenPages{XSP, document, Memo3};
    WindowPage windowPage{document, Panel2};
    WindowKindPanels kindPanels{document, Panel2};
    // Draws a window's picture again when its record changes.
    WindowPictureListener windowPictures{document};
    ProgramPage programPage{document, Panel3};

    // Number lists "0".."500" of the animation's plays and pause.
    QComboBox ComboBox29{&Panel2};
    QComboBox ComboBox30{&Panel2};
    // Effect lists of the single-line panel and of the item panel.
    QComboBox ComboBox18{&Panel2};
    QComboBox ComboBox4{&Panel2};
    // The effect lists and the program page's border box follow the current
    // screen's mode and model.
    ScreenModeFollowers screenFollowers{document, ComboBox4, ComboBox18, programPage};

    // The least height at which the pages are usable (the desktop allowing).
    int LeastEditingHeight() const;
    // Sizes the window to show a whole page and places it on `desktop` (the
    // free area of a screen) beside the preview; run by the first show.
    void PlaceAtOpening(const QRect& desktop);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The first show opens the window at its place (tform1_layout.cpp).
    void showEvent(QShowEvent* event) override;

  private:
    void WireCommands();
    // Each area's wiring, run once by the constructor.
    void WireScreenPages();
    void WireProgramPanel();
    void WireTextPanels();
    void WirePreview();
    void WireDelivery();
    void WireCards();
    void ConnectSessionEnd();
    void CloseOpenEditors();
    // The save a leave needs (SaveProject); true when the project may go.
    bool SavedOrLetGo();
    // The close's work after the save, once.
    void ShutDown();
    void WireSpareHandlers();
    // The panel fills of the hub, one per level; each area adds its part.
    void FillScreenPanel(core::DocumentNode& node);
    void FillProgramPanel(core::DocumentNode& node);
    void FillWindowPanel(core::DocumentNode& node);
    void ShowPanel(QWidget* panel);
    // The project readers' hub and the preview's translucency.
    void InstallLoadHooks();
    // ---- the window's frame (tform1_layout.cpp)
    // The tree and the scrolling pages side by side.
    void LayOutColumns();
    // A size showing the largest page whole.
    QSize OpeningSize() const;
    // The preview stays above this window, as an owned tool window.
    void KeepPreviewAbove(QWidget& form2);
    bool placed_ = false;
    // The serial layer's failure the monitor said last.
    std::string serialFailureSaid_;
    // The height before 预览, given back by 停止.
    int heightBeforePlay_ = 0;

    QWidget* form2_ = nullptr;
    // The windows the hub drew during the load in progress.
    std::set<core::NodeId> drawnByLoad_;
    std::unique_ptr<PreviewPictures> pictures_;
    bool closed_ = false;
    // The preview's pictureMouse while editing is unlocked.
    QMetaObject::Connection pictureMouseLink_;
};

}  // namespace ui
