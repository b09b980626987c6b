/*
 * Runs the group-control window over a cardlink::GroupControl. Button1 starts or stops a sync,
 * which Timer1 ticks at the interval the start returns. Button2 starts a send, which Timer2 polls
 * every 500 ms until it ends. Each start first reloads the project's screens into the control.
 * SetHooks rebuilds the control so that each screen is selected in the main window before it is
 * served or sent. Closing the window stops both timers, shows the main window and preview again,
 * and closes the control.
 */
#include "ui/tform6.h"

#include <QCloseEvent>
#include <QGridLayout>

#include "core/project_document.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "platform/dialogs.h"
#include "ui/owned_window.h"

namespace ui {

namespace {

// Screens whose Screen() is null are skipped, and the others keep the document's order.
std::vector<cardlink::GroupScreen> ProjectScreens(const core::ProjectDocument& tree) {
    std::vector<cardlink::GroupScreen> screens;
    for (size_t i = 0; i < tree.ScreenCount(); ++i)
        if (const core::Scrn* s = tree.Screen(i).Screen()) screens.push_back({s->Name, s->MS});
    return screens;
}

}  // namespace

TForm6::TForm6(core::ProjectDocument& document, QWidget* parent)
    : QWidget(parent, kOwnedWindow),
      document_(document),
      group_(std::make_unique<cardlink::GroupControl>(cardlink::GroupHooks{})) {
    setObjectName("Form6");
    setWindowTitle("群控");
    const std::pair<QObject*, const char*> names[] = {
        {&Button1, "Button1"},         {&StaticText1, "StaticText1"}, {&Edit1, "Edit1"},
        {&StaticText2, "StaticText2"}, {&Button2, "Button2"},         {&Label1, "Label1"},
        {&Label2, "Label2"},           {&Timer1, "Timer1"},           {&Timer2, "Timer2"}};
    for (const auto& [object, name] : names) object->setObjectName(name);
    // Timer1's 70 ms only lasts until a sync starts, which sets the interval from StartSync's
    // result.
    Timer1.setInterval(70);
    Timer2.setInterval(500);
    auto* grid = new QGridLayout(this);
    grid->addWidget(&Button1, 0, 0);
    grid->addWidget(&StaticText1, 0, 1);
    grid->addWidget(&Edit1, 0, 2);
    grid->addWidget(&StaticText2, 0, 3);
    grid->addWidget(&Button2, 1, 0);
    grid->addWidget(&Label1, 2, 0);
    grid->addWidget(&Label2, 2, 1, 1, 3);
    connect(&Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(&Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

void TForm6::SetHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
    // Each screen is made current before it is served or sent.
    cardlink::GroupHooks group = hooks_.group;
    // The caller's serveFrame is copied into the lambda. When it is empty, the screen is still
    // selected and an empty frame is returned.
    group.serveFrame = [this, serve = hooks_.group.serveFrame](int screen) {
        mainWindow_->SelectScreen(screen);
        return serve ? serve(screen) : std::string();
    };
    // Without a caller's startSend, each screen's send reports Failed after selecting the screen.
    group.startSend = [this, send = hooks_.group.startSend](int screen) {
        mainWindow_->SelectScreen(screen);
        return send ? send(screen)
                    : cardlink::TransferResult{cardlink::TransferEnd::Failed, "", 0, 0, {}};
    };
    // Resetting group_ destroys the previous control along with anything it was running, so this
    // is meant to be called before a sync or send starts.
    group_ = std::make_unique<cardlink::GroupControl>(std::move(group));
}

void TForm6::ReadScreens() {
    group_->SetScreens(ProjectScreens(document_));
}

void TForm6::Button1Click() {
    // The same button stops a running sync: the timer is stopped first, so no tick reaches the
    // stopped sync.
    if (group_->SyncRunning()) {
        Timer1.stop();
        group_->StopSync();
        Button1.setText(cardlink::kSyncButtonStart);
        return;
    }
    // The screens are re-read on every start, so screens added or renamed since the last run are
    // included.
    ReadScreens();
    const cardlink::GroupStart start = group_->StartSync(Edit1.text().toStdString());
    if (!start.started) {
        if (!start.message.empty()) platform::ShowMessage(start.message);
        return;
    }
    Timer1.setInterval(start.intervalMs);
    Timer1.start();
    Button1.setText(cardlink::kSyncButtonStop);
}

void TForm6::Timer1Timer() {
    try {
        const cardlink::SyncTick tick = group_->SyncTimerTick();
        Label2.setText(QString::fromStdString(tick.status));
    } catch (const std::exception& error) {
        // A tick that fails stops the sync's timer and says why.
        Timer1.stop();
        platform::ShowMessage(error.what());
    }
}

void TForm6::Button2Click() {
    ReadScreens();
    const cardlink::GroupStart start = group_->StartSend();
    if (!start.started) {
        if (!start.message.empty()) platform::ShowMessage(start.message);
        return;
    }
    Label2.setText(QString::fromStdString(group_->Status()));
    // A send that has already finished by the time StartSend returns only shows its status, and no
    // timer is started.
    if (group_->SendRunning()) Timer2.start();
}

void TForm6::Timer2Timer() {
    const bool running = group_->SendTimerTick();
    Label2.setText(QString::fromStdString(group_->Status()));
    // SendTimerTick returns false once the send is over, which ends the polling.
    if (!running) Timer2.stop();
}

void TForm6::FormClose() {
    mainWindow_->ShowMain(true);
    mainWindow_->ShowPreview(true);
    Timer1.stop();
    Timer2.stop();
    Button1.setText(cardlink::kSyncButtonStart);
    // The timers are stopped before Close, so no tick runs on the closed control.
    group_->Close();
}

void TForm6::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

}  // namespace ui
