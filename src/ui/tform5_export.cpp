// The send-progress dialog's cancel, its progress tick and the exports: the
// offline data file copied to a U-disk, written raw onto an SD card, and the
// clock file "time.txt".
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QScopedValueRollback>

#include "compile/globals.h"
#include "core/globals.h"
#include "link/card_export.h"
#include "link/send_data.h"
#include "link/transfer_wait.h"
#include "platform/dialogs.h"
#include "ui/box_kind.h"
#include "ui/tform5.h"

namespace ui {

namespace {

constexpr char kDiskChoice[] = "sd卡磁盘号";
constexpr char kDriveChoice[] = "u盘卡选择盘符";
constexpr char kPickADrive[] = "写入失败,请选择盘符!";

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

bool IsOldModel(const std::string& model) {
    return model == "QM-A" || model == "QM-A+" || model == "QM-B" || model == "QM-C";
}

}  // namespace

void TForm5::BuildExportControls() {
    Button1 = Named(new QPushButton("取消", this), "Button1");
    GroupBox1 = Named(new QGroupBox("u盘卡", this), "GroupBox1");
    ComboBox2 = Named(new QComboBox(GroupBox1), "ComboBox2");
    ComboBox2->setEditable(true);
    // What to pick is said in the empty box, never as its text: a drive is a
    // folder the user picks or types, which the write itself judges.
    ComboBox2->lineEdit()->setPlaceholderText(kDriveChoice);
    ListHelpsTyping({ComboBox2});
    ComboBox2->installEventFilter(this);
    Button3 = Named(new QPushButton("数据写入u盘", GroupBox1), "Button3");
    static const char* const kEditNames[] = {"Edit1", "Edit2", "Edit3", "Edit4",
                                             "Edit5", "Edit6", "Edit7"};
    for (size_t i = 0; i < Edits.size(); ++i)
        Edits[i] =
            Named(new QLineEdit(QString::fromStdString(cardlink::kInitialClockTexts[i]), GroupBox1),
                  kEditNames[i]);
    Button4 = Named(new QPushButton("时间写入u盘", GroupBox1), "Button4");
    Button5 = Named(new QPushButton("当前时间", GroupBox1), "Button5");
    GroupBox2 = Named(new QGroupBox("老版AB卡", this), "GroupBox2");
    ComboBox1 = Named(new QComboBox(GroupBox2), "ComboBox1");
    ComboBox1->setPlaceholderText(kDiskChoice);
    ComboBox1->installEventFilter(this);
    Button2 = Named(new QPushButton("使用读卡器写入", GroupBox2), "Button2");
    Button2->setEnabled(false);
    Panel1 = Named(new QLabel("数据产生中!", this), "Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->hide();
    Timer2 = Named(new QTimer(this), "Timer2");
    Timer2->setInterval(100);

    auto* udisk = new QGridLayout(GroupBox1);
    udisk->addWidget(ComboBox2, 0, 0, 1, 4);
    udisk->addWidget(Button3, 0, 4, 1, 3);
    for (int i = 0; i < 7; ++i) udisk->addWidget(Edits[static_cast<size_t>(i)], 1, i);
    udisk->addWidget(Button4, 2, 0, 1, 4);
    udisk->addWidget(Button5, 2, 4, 1, 3);
    auto* sd = new QGridLayout(GroupBox2);
    sd->addWidget(ComboBox1, 0, 0);
    sd->addWidget(Button2, 0, 1);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(Button1, row, 0, 1, 2, Qt::AlignRight);
        grid->addWidget(GroupBox1, row + 1, 0, 1, 2);
        grid->addWidget(GroupBox2, row + 2, 0, 1, 2);
        grid->addWidget(Panel1, 0, 0, row + 3, 2);
    }
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

void TForm5::StartExportWait() {
    exportMode_ = true;
    exportData_ = {};
    Timer1->stop();
    Panel1->show();
    Panel1->raise();
    Timer2->start();
}

void TForm5::OpenExportWithoutData() {
    exportMode_ = true;
    exportData_ = {};
    Timer1->stop();
    Timer2->stop();
    Panel1->hide();
    setWindowTitle(kCaption);
    Label2->setText("0");
    Label4->setText("0");
    ProgressBar1->setValue(0);
    show();
    raise();
    platform::ShowMessage(cardlink::kNoOfflineData);
}

void TForm5::SetModel(const std::string& model) {
    const bool old = IsOldModel(model);
    ComboBox1->setEnabled(old);
    Button2->setEnabled(old && ComboBox1->currentIndex() >= 0);
    ComboBox2->setEnabled(!old);
    Button3->setEnabled(!old);
}

// The dialog closes on the transfer's own result, so the last block is
// answered (or the failure shown) before 停止 runs.
void TForm5::Timer1Timer() {
    if (exportMode_) {
        Timer1->stop();
        return;
    }
    // Sent first: the total only grows while a send runs (by the blocks it
    // writes again), so what was sent is never above it.
    const int sent = core::SectorsSent.load();
    const int total = std::max(core::SectorsWritten.load(), sent);
    Label2->setText(QString::number(total));
    Label4->setText(QString::number(sent));
    // A wait of the transfer (the connect, the card's late replies, earlier
    // writes) is named in the caption and on the bar with how long it can
    // last; the bar stands where the blocks are until they move again.
    const std::string waiting = cardlink::TransferWaitText(
        hooks_.transferWait ? hooks_.transferWait() : cardlink::CurrentTransferWait());
    setWindowTitle(waiting.empty() ? QString(kSendingCaption) : QString::fromStdString(waiting));
    ProgressBar1->setFormat(waiting.empty() ? QString("%p%") : QString::fromStdString(waiting));
    if (total > 0) ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(std::min(sent, ProgressBar1->maximum()));
    const cardlink::TransferResult result =
        hooks_.transferResult ? hooks_.transferResult() : cardlink::LastTransferResult();
    if (result.end != cardlink::TransferEnd::Running) CloseDialog();
}

void TForm5::Button1Click() {
    CloseDialog();
}

void TForm5::CloseDialog() {
    if (closing_) return;
    const QScopedValueRollback closing(closing_, true);
    core::SectorsWritten = 0;
    core::SectorsSent = 0;
    mainWindow_->Stop();
    const bool group = core::GroupSendActive.load() != 0;
    if (!group) mainWindow_->ShowMain(true);
    hide();
    Timer1->stop();
    Timer2->stop();
    Panel1->hide();
    exportMode_ = false;
    exportData_ = {};  // the export has ended: its build's file is let go
    if (group) mainWindow_->RestartGroupSend();
}

void TForm5::closeEvent(QCloseEvent* event) {
    CloseDialog();
    event->accept();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == ComboBox2) ComboBox2Enter();
    if (event->type() == QEvent::FocusIn && watched == ComboBox1) ComboBox1Enter();
    return QWidget::eventFilter(watched, event);
}

void TForm5::Timer2Timer() {
    // Without a hook the build's own outcome tells whether it still runs.
    const bool building = hooks_.exportBuildRunning
                              ? hooks_.exportBuildRunning()
                              : compile::OfflineDataOutcome == compile::OfflineOutcome::Building;
    if (building) return;
    Timer2->stop();
    Panel1->hide();
    const uint64_t length = exportData_.file ? exportData_.file->Size() : 0;
    if (length == 0) {
        platform::ShowMessage(cardlink::kNoOfflineData);
        return;
    }
    Label2->setText(QString::number(length / 512));
}

void TForm5::ComboBox2Enter() {
    const std::vector<std::string> volumes =
        hooks_.removableVolumes ? hooks_.removableVolumes()
                                : platform::RemovableMountPoints(platform::MountedVolumes());
    const QString typed = ComboBox2->currentText();
    ComboBox2->clear();
    for (const std::string& volume : volumes) ComboBox2->addItem(QString::fromStdString(volume));
    ComboBox2->setEditText(typed);
}

void TForm5::Button3Click() {
    // No drive chosen: the box is empty, and the user is asked for one, as
    // the time file's write does.
    if (ComboBox2->currentText().trimmed().isEmpty()) return platform::ShowMessage(kPickADrive);
    const cardlink::ExportResult r =
        cardlink::CopyToUdisk(exportData_, ComboBox2->currentText().toStdString());
    platform::ShowOutcome(r.ok, r.message);
    if (!r.warning.empty()) platform::ShowMessage(r.warning);
}

void TForm5::Button4Click() {
    cardlink::ClockTexts texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = Edits[i]->text().toStdString();
    const cardlink::ExportResult r = cardlink::WriteTimeFile(ComboBox2->currentText().toStdString(),
                                                             cardlink::TimeFileText(texts));
    platform::ShowOutcome(r.ok, r.message);
    if (!r.warning.empty()) platform::ShowMessage(r.warning);
}

void TForm5::Button5Click() {
    const cardlink::ClockTexts texts =
        cardlink::ClockTextsOf(hooks_.now ? hooks_.now() : QDateTime::currentDateTime());
    for (size_t i = 0; i < texts.size(); ++i) Edits[i]->setText(QString::fromStdString(texts[i]));
}

void TForm5::ComboBox1Enter() {
    disks_ = hooks_.removableDisks ? hooks_.removableDisks()
                                   : platform::UnmountedRemovableDisks(platform::MountedVolumes());
    ComboBox1->clear();
    for (const platform::RemovableDisk& disk : disks_)
        ComboBox1->addItem(QString::fromStdString(disk.Label()));
    ComboBox1->setCurrentIndex(-1);
    Button2->setEnabled(false);
}

// Lists the removable whole disks with nothing mounted; a chosen one is asked
// about when its size is 0 or above 8000 MB.
void TForm5::ComboBox1Change() {
    const int index = ComboBox1->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= disks_.size()) {
        Button2->setEnabled(false);
        return;
    }
    const uint64_t size = disks_[static_cast<size_t>(index)].Megabytes();
    if (cardlink::DiskSizeNeedsConfirmation(size)) {
        Button2->setEnabled(platform::AskYesNo(
            cardlink::DiskSizeQuestion(ComboBox1->currentText().toStdString()), "确认..."));
    } else {
        platform::ShowMessage(cardlink::DiskSizeMessage(size));
        Button2->setEnabled(true);
    }
}

void TForm5::Button2Click() {
    const int index = ComboBox1->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= disks_.size()) {
        platform::ShowMessage(cardlink::kChooseSdDisk);
        return;
    }
    const platform::RemovableDisk disk = disks_[static_cast<size_t>(index)];
    // The disk may have been mounted or pulled since it was listed.
    const auto now = hooks_.removableDisks
                         ? hooks_.removableDisks()
                         : platform::UnmountedRemovableDisks(platform::MountedVolumes());
    if (!cardlink::IsRawWriteTarget(disk.device, now)) {
        platform::ShowMessage(cardlink::kNotRawWriteTarget);
        return;
    }
    if (!platform::AskYesNo(cardlink::RawWriteConfirmation(disk.device, disk.Megabytes()),
                            "确认..."))
        return;
    Timer1->stop();
    const cardlink::ExportResult r = cardlink::WriteCardImage(
        exportData_, disk.device, false, [this](uint32_t total, uint32_t written) {
            core::SectorsSent = static_cast<int32_t>(written);
            ProgressBar1->setRange(0, static_cast<int>(total));
            ProgressBar1->setValue(static_cast<int>(written));
            Label4->setText(QString::number(written));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    platform::ShowOutcome(r.ok, r.message);
    if (r.ok) CloseDialog();
}

}  // namespace ui
