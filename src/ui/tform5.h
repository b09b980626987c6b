#pragma once
// Send-progress and U-disk/SD export dialog. The send shows its progress
// here: the caption says what is happening (what a wait of the transfer
// waits for, and how long at most), Label2 the sectors written so far
// (beside "总数："), Label4 the sectors sent (beside "已发送："),
// ProgressBar1 the upload.

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/card_export.h"
#include "link/transfer_result.h"
#include "link/transfer_wait.h"
#include "platform/removable_media.h"
#include "ui/main_window_control.h"
#include "ui/screen_mode_listener.h"

namespace ui {

class TForm5 : public QWidget {
  public:
    explicit TForm5(QWidget* parent = nullptr);

    // Send texts.
    static constexpr const char* kCaption = "发送进度";
    static constexpr const char* kBuildingCaption = "脱机数据产生中.....";
    static constexpr const char* kSendingCaption = "脱机数据发送中......";

    QLabel* Label1;  // "总数："
    QLabel* Label2;  // sectors written
    QLabel* Label3;  // "已发送："
    QLabel* Label4;  // sectors sent
    QProgressBar* ProgressBar1;
    QTimer* Timer1;  // 100 ms progress of the upload

    // ---- Cancel and the exports (U-disk, SD card, clock file) ----

    // What the dialog reads of the outside world; every hook may be empty
    // and then reads the real thing.
    struct Hooks {
        std::function<bool()>
            exportBuildRunning;  // the offline build still runs (default: its outcome)
        std::function<cardlink::TransferResult()> transferResult;  // defaults to the last one
        std::function<cardlink::TransferWait()> transferWait;      // defaults to the running one's
        std::function<std::vector<std::string>()> removableVolumes;
        std::function<std::vector<platform::RemovableDisk>()> removableDisks;
        std::function<QDateTime()> now;
    };
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // 取消 is the main window's 停止 and shows it again.
    void SetMainWindow(MainWindowControl* window) { mainWindow_.Set(window); }
    const MainWindowLink& MainWindow() const { return mainWindow_; }
    const Hooks& InstalledHooks() const { return hooks_; }

    // The U盘 command: Panel1 covers the dialog and Timer2 waits for the build.
    void StartExportWait();
    // The file the export's build made, held open: the exports copy it, not
    // whatever has the file's name by then. Held until the export ends (取消).
    void TakeExportData(cardlink::BuiltData data) { exportData_ = std::move(data); }
    const cardlink::BuiltData& ExportData() const { return exportData_; }
    // The U盘 command on a screen that builds no offline data (a synchronous
    // mode): the dialog opens for the exports and says there is no data.
    void OpenExportWithoutData();
    bool ExportMode() const { return exportMode_; }
    // The export controls the screen's card model allows: the SD card for
    // QM-A, QM-A+, QM-B and QM-C, the U-disk for every other model.
    void SetModel(const std::string& model);
    // From now on the export controls follow the model of the document's
    // current screen.
    void FollowScreenModel(core::ProjectDocument& document);

    void Timer1Timer();
    void Button1Click();  // 取消
    // Ends what the dialog shows (停止 runs, the main window is back) and
    // closes it: 取消, the window's close, a send's end and a build that
    // ended by itself all close it so.
    void CloseDialog();
    void Timer2Timer();
    void ComboBox2Enter();
    void Button3Click();    // 数据写入u盘
    void Button4Click();    // 时间写入u盘
    void Button5Click();    // 当前时间
    void ComboBox1Enter();  // lists the removable whole disks with nothing mounted
    void ComboBox1Change();
    void Button2Click();  // 使用读卡器写入

    QPushButton* Button1;  // "取消"
    QGroupBox* GroupBox1;  // "u盘卡"
    QComboBox* ComboBox2;  // mount point of the U-disk
    QPushButton* Button3;
    std::array<QLineEdit*, 7> Edits;  // Edit1 .. Edit7
    QPushButton* Button4;
    QPushButton* Button5;
    QGroupBox* GroupBox2;  // "老版AB卡"
    QComboBox* ComboBox1;  // the SD card's whole disk
    QPushButton* Button2;
    QLabel* Panel1;  // "数据产生中!"
    QTimer* Timer2;  // 100 ms wait for the export build

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // ComboBox2Enter

  private:
    void BuildExportControls();
    std::vector<platform::RemovableDisk> disks_;  // what ComboBox1 lists
    Hooks hooks_;
    MainWindowLink mainWindow_;
    bool exportMode_ = false;
    cardlink::BuiltData exportData_;
    bool closing_ = false;  // 取消 runs 停止, which may end a build that closes the dialog
    std::unique_ptr<ScreenModeListener> modelFollower_;
};

}  // namespace ui
