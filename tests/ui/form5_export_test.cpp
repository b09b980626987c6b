// The send-progress dialog's closing on the transfer's result, the export
// wait, the clock file and the SD disk choice, driven through the real widgets
// with scripted dialogs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app_support.h"
#include "core/globals.h"
#include "ui/tform5.h"

namespace {

using cardlink::TransferEnd;
using cardlink::TransferResult;

// The main window's answers to the dialog, in order.
struct RecordingMainWindow : ui::MainWindowControl {
    // Keeps a reference to the fixture's calls vector, so each override appends a label there and
    // a test can compare the whole order of main-window calls. The fixture declares calls before
    // mainWindow, so the vector already exists when it is bound here.
    explicit RecordingMainWindow(std::vector<std::string>& calls) : calls(calls) {}
    void Stop() override { calls.push_back("stop"); }
    // Records a hidden show as "main hidden" rather than dropping it, so a test can tell the two
    // cases apart.
    void ShowMain(bool shown) override { calls.push_back(shown ? "main" : "main hidden"); }
    void RestartGroupSend() override { calls.push_back("group timer"); }
    std::vector<std::string>& calls;
};

// Each hook lambda reads a fixture field when it is called, so a test changes what the form sees
// on its next tick just by assigning result, building or disks. A test that adds a hook later
// passes the whole set to SetHooks again.
class Form5Export : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    Form5Export() {
        hooks.transferResult = [this] { return result; };
        hooks.exportBuildRunning = [this] { return building; };
        hooks.removableDisks = [this] { return disks; };
        // Offers the temporary directory as the only volume, which is why ComboBox2 holds exactly
        // one entry in the clock-file test.
        hooks.removableVolumes = [this] {
            return std::vector<std::string>{dir.path().toStdString()};
        };
        form.SetHooks(hooks);
        form.SetMainWindow(&mainWindow);
    }
    // Writes sectors * 512 bytes, so 3 sectors give a 1536-byte file. The udisk copy test compares
    // ledqmt.bin against that size. A failed ASSERT here leaves only this helper, not the test.
    void WriteOffline(qsizetype sectors) {
        QFile file(dir.filePath("显示屏0.bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(sectors * 512, '\x11'));
    }
    // The offline data file as the build hands it over, held open.
    cardlink::BuiltData Built() const {
        // Opens the same file that WriteOffline writes, so every test here calls WriteOffline
        // before Built.
        const std::string name = dir.filePath("显示屏0.bin").toStdString();
        return {std::make_shared<const platform::ReadOnlyFile>(name), name};
    }
    // Reads the texts that the scripted dialogs of StartUpFixture have shown so far, in order.
    std::vector<std::string> Texts() { return dialogs->Texts(); }

    QTemporaryDir dir;
    std::vector<std::string> calls;
    RecordingMainWindow mainWindow{calls};
    // A default result keeps the dialog open: the first tick in
    // ClosesOnTheTransfersResultNotOnTheCount leaves it visible.
    TransferResult result;
    bool building = false;
    std::vector<platform::RemovableDisk> disks;
    ui::TForm5::Hooks hooks;
    // Declared last, so the form is destroyed before the fields its hooks read.
    ui::TForm5 form;
};

// Sent equal to written (10 of 10) is not enough to close. Only a finished result closes the
// dialog, stops Timer1, calls stop before main, and sets both shared counters back to 0.
TEST_F(Form5Export, ClosesOnTheTransfersResultNotOnTheCount) {
    form.show();
    core::SectorsWritten = 10;
    core::SectorsSent = 10;  // every block sent, the last not yet answered
    form.Timer1->start();
    form.Timer1Timer();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Label4->text(), "10");
    result = {TransferEnd::Failed, "通讯超时!"};
    form.Timer1Timer();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "main"}));
    EXPECT_EQ(core::SectorsSent.load(), 0);
    EXPECT_EQ(core::SectorsWritten.load(), 0);
}

// A send that waits out earlier writes and then writes 25 blocks again: the
// total grows by them before they go, 已发送 is never above 总数, and while
// it waits the bar says so and for how long, standing where the blocks are.
TEST_F(Form5Export, TheFiguresNeverPassTheirTotalAndAWaitIsShownAsAWait) {
    cardlink::TransferWait wait;
    // The wait hook is added after construction, so SetHooks runs again with the fuller set.
    hooks.transferWait = [&wait] { return wait; };
    form.SetHooks(hooks);
    form.show();
    // Sets both shared counters, ticks once, and checks that the shown sent count and the bar stay
    // within their totals. It returns the bar value so steps can be compared.
    const auto ticked = [&](int32_t sent, int32_t total) {
        core::SectorsSent = sent;
        core::SectorsWritten = total;
        form.Timer1Timer();
        EXPECT_LE(form.Label4->text().toInt(), form.Label2->text().toInt());
        EXPECT_LE(form.ProgressBar1->value(), form.ProgressBar1->maximum());
        return form.ProgressBar1->value();
    };
    ticked(20, 49);
    const int before = ticked(49, 99);
    // A wait for earlier writes of 25 blocks lasting 21 seconds. While it lasts, the bar keeps its
    // earlier value below the maximum, and both the bar format and the window title show
    // TransferWaitText for it.
    wait = {cardlink::WaitingFor::EarlierWrites, 0, 0, 25, std::chrono::seconds(21)};
    const std::string words = cardlink::TransferWaitText(wait);
    EXPECT_EQ(ticked(49, 99), before);
    EXPECT_LT(form.ProgressBar1->value(), form.ProgressBar1->maximum());
    EXPECT_EQ(form.ProgressBar1->format().toStdString(), words);
    EXPECT_EQ(form.windowTitle().toStdString(), words);
    // Clearing the wait brings back the plain "%p%" format and lets the bar move again.
    wait = {};
    EXPECT_GT(ticked(51, 99), before);
    EXPECT_EQ(form.ProgressBar1->format(), "%p%");
    EXPECT_EQ(ticked(99, 99), form.ProgressBar1->maximum());
    EXPECT_EQ(form.Label2->text(), "99");
}

TEST_F(Form5Export, DuringAGroupSendTheMainWindowStaysHiddenAndTheGroupTimerRestarts) {
    // The flag is a global shared with other tests. It is reset at the end, and that reset runs
    // because EXPECT_EQ does not return early.
    core::GroupSendActive = 1;
    form.show();
    result = {TransferEnd::Done};
    form.Timer1Timer();
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "group timer"}));
    core::GroupSendActive = 0;
}

// Panel1 and Timer2 stay up while the build runs. After the build ends and its data is handed
// over, one tick hides the panel, stops Timer2 and shows the file's sector count: 1954 * 512 bytes
// give "1954".
TEST_F(Form5Export, ExportWaitsForTheBuildThenShowsTheSectors) {
    form.show();
    form.StartExportWait();
    EXPECT_TRUE(form.Panel1->isVisible());
    building = true;
    form.Timer2Timer();
    EXPECT_TRUE(form.Panel1->isVisible());
    EXPECT_TRUE(form.Timer2->isActive());
    building = false;
    WriteOffline(1954);
    form.TakeExportData(Built());
    form.Timer2Timer();
    EXPECT_FALSE(form.Panel1->isVisible());
    EXPECT_FALSE(form.Timer2->isActive());
    EXPECT_EQ(form.Label2->text(), "1954");
    // The send's progress tick never closes an export.
    form.Timer1Timer();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(Form5Export, ExportWithoutOfflineDataSaysSo) {
    // No TakeExportData has run, so the wait tick finds no offline data and shows its message.
    form.StartExportWait();
    form.Timer2Timer();
    EXPECT_EQ(Texts(), std::vector<std::string>{"没有产生过脱机数据，请点播放按钮！"});
}

// ComboBox2Enter fills the volume list from the hook. Button4 writes time.txt from the edits and
// Button3 copies the offline data as ledqmt.bin (3 sectors, 1536 bytes). An empty volume text
// makes Button4 refuse.
TEST_F(Form5Export, ClockFileAndUdiskCopyGoToTheChosenVolume) {
    WriteOffline(3);
    form.TakeExportData(Built());
    form.ComboBox2Enter();
    ASSERT_EQ(form.ComboBox2->count(), 1);
    form.ComboBox2->setEditText(dir.path());
    form.Edits[6]->setText("三");
    form.Button4Click();
    form.Button3Click();
    QFile time(dir.filePath("time.txt"));
    ASSERT_TRUE(time.open(QIODevice::ReadOnly));
    EXPECT_EQ(time.readAll(), "2011-10-19-12-28-00-4");
    EXPECT_EQ(QFile(dir.filePath("ledqmt.bin")).size(), 3 * 512);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"时间写入成功!", "写入成功!"}));
    form.ComboBox2->setEditText("");
    form.Button4Click();
    EXPECT_EQ(Texts().back(), "创建文件失败,请选择盘符!");
}

TEST_F(Form5Export, CurrentTimeFillsTheEdits) {
    // A fixed clock, so the test can expect two-digit, zero-padded fields and the weekday text in
    // Edits[6].
    hooks.now = [] { return QDateTime(QDate(2026, 12, 12), QTime(9, 3, 4)); };
    form.SetHooks(hooks);
    form.Button5Click();
    std::vector<QString> texts;
    for (auto* edit : form.Edits) texts.push_back(edit->text());
    EXPECT_EQ(texts, (std::vector<QString>{"2026", "12", "12", "09", "03", "04", "六"}));
}

TEST_F(Form5Export, DiskSizeDecidesWhetherToAsk) {
    // Sizes are in bytes: 7800 << 20 is shown as 7800MB. The 16000 MB disk triggers the 8G
    // confirmation, and the scripted No reply leaves Button2 disabled.
    disks = {{"/dev/sdb", "Reader", 7800ull << 20}, {"/dev/sdc", "Big", 16000ull << 20}};
    form.ComboBox1Enter();
    ASSERT_EQ(form.ComboBox1->count(), 2);
    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Change();
    EXPECT_EQ(Texts().back(), "磁盘容量：7800MB");
    EXPECT_TRUE(form.Button2->isEnabled());
    dialogs->replies = {platform::Reply::No};
    form.ComboBox1->setCurrentIndex(1);
    form.ComboBox1Change();
    EXPECT_EQ(dialogs->messages.back().caption, "确认...");
    EXPECT_EQ(Texts().back(),
              "磁盘容量大于8G或者为0,确定sd卡使用的是/dev/sdc  Big  16000 MB号磁盘吗?");
    EXPECT_FALSE(form.Button2->isEnabled());
}

// Button2Click checks the hook's current disk list again, so a disk selected earlier but no longer
// offered is refused.
TEST_F(Form5Export, RawWriteRefusesWithoutADiskOrWhenItIsNoLongerOffered) {
    form.Button2Click();
    EXPECT_EQ(Texts().back(), "选择sd卡所使用的磁盘号");
    disks = {{"/dev/sdb", "Reader", 7800ull << 20}};
    form.ComboBox1Enter();
    form.ComboBox1->setCurrentIndex(0);
    disks.clear();  // mounted meanwhile
    form.Button2Click();
    EXPECT_EQ(Texts().back(), "只能写入没有挂载任何分区的可移动整个磁盘");
}

// QM-B enables the raw-disk choice and disables the file export. QM-2C does the reverse and
// enables Button3 through Button5.
TEST_F(Form5Export, ModelChoosesTheExport) {
    form.SetModel("QM-B");
    EXPECT_TRUE(form.ComboBox1->isEnabled());
    EXPECT_FALSE(form.Button3->isEnabled());
    form.SetModel("QM-2C");
    EXPECT_FALSE(form.ComboBox1->isEnabled());
    EXPECT_TRUE(form.Button3->isEnabled());
    EXPECT_TRUE(form.Button4->isEnabled());
    EXPECT_TRUE(form.Button5->isEnabled());
}

}  // namespace
