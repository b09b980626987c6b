// Window placement on the preview, and playback.

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <stdexcept>
#include <utility>

#include "compile/screen_check.h"
#include "core/globals.h"
#include "core/project_whole.h"
#include "core/window_placement.h"
#include "platform/desktop_capture.h"
#include "render/main_window_place.h"
#include "render/window_place.h"
#include "ui/globals.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/tform3.h"

namespace ui {

namespace {

// `Dragging` once the held window picture has moved (1 while only pressed).
constexpr uint8_t kDragged = 2;

core::DocumentNode* SelectedWindow(const core::ProjectDocument& document) {
    core::DocumentNode* node = document.Selected();
    return node != nullptr && node->Level() == core::NodeLevel::Window ? node : nullptr;
}

// 预览 and 发送 are off while the screen plays; afterwards each is as it was
// (发送 stays off until the send is installed).
constexpr const char* kEnabledBeforePlay = "enabledBeforePlay";

void DisableForPlay(QToolButton& button) {
    if (!button.property(kEnabledBeforePlay).isValid())
        button.setProperty(kEnabledBeforePlay, button.isEnabled());
    button.setEnabled(false);
}

void EnableAfterPlay(QToolButton& button) {
    const QVariant before = button.property(kEnabledBeforePlay);
    button.setEnabled(!before.isValid() || before.toBool());
    button.setProperty(kEnabledBeforePlay, QVariant());
}

// Sees every key pressed in one window before the focused control does, and
// passes it on.
class KeyPreview : public QObject {
  public:
    KeyPreview(QWidget& window, std::function<void(int)> keyDown)
        : QObject(&window), window_(window), keyDown_(std::move(keyDown)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != &window_) return false;
        // A key a control leaves goes on to its parents: count it once.
        if (event == last_ && lastWidget_ != nullptr && widget != lastWidget_ &&
            widget->isAncestorOf(lastWidget_))
            return false;
        last_ = event;
        lastWidget_ = widget;
        keyDown_(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

  private:
    QWidget& window_;
    std::function<void(int)> keyDown_;
    const QEvent* last_ = nullptr;
    QPointer<QWidget> lastWidget_;
};

// The desktop under the preview into the screen bitmap (the desktop modes).
// A preview goes on without it; a send stops with the reason rather than
// hand the card the preview's own frame as if it were the desktop.
void CaptureDesktop(const QWidget* preview) {
    core::Scrn* screen = core::CurrentScreen();
    if (screen == nullptr || preview == nullptr) return;
    const platform::DesktopPicture picture =
        platform::GrabDesktop(preview->x(), preview->y(), screen->w, screen->h);
    if (picture.image.isNull()) {
        if (core::SendThread) throw std::runtime_error(picture.reason);
        return;
    }
    const QImage& shot = picture.image;
    platform::Bitmap& frame = core::ProgramDocument().Pictures().Frame(*screen);
    frame.SetSize(screen->w, screen->h);
    QPainter painter(&frame.Image());
    painter.drawImage(0, 0, shot);
}

}  // namespace

void TForm1::WirePreview() {
    statusBar()->setObjectName("StatusBar1");
    layout()->setSizeConstraint(QLayout::SetNoConstraint);  // the playing height is 121

    render::PlayControlHooks controls;
    controls.hideHandles = [this] {
        if (preview != nullptr) preview->HideHandles();
    };
    controls.showHandles = [this] {
        core::DocumentNode* window = SelectedWindow(document);
        if (preview == nullptr || window == nullptr) return;
        const core::WindowRect rect = ImageRect(*window);
        preview->PlaceHandlesX(rect);
        preview->PlaceHandlesY(rect);
        preview->ShowHandles();
    };
    controls.lockEditing = [this] { LockEditing(); };
    controls.unlockEditing = [this] { UnlockEditing(); };
    controls.playingChanged = [this](bool playing) {
        for (QToolButton* button : {menu.ToolButton12, menu.ToolButton13})
            playing ? DisableForPlay(*button) : EnableAfterPlay(*button);
        // The strip of tool bar and status line; 停止 gives the height back.
        if (playing && height() != render::kPlayingHeight) heightBeforePlay_ = height();
        resize(width(), playing ? render::kPlayingHeight
                                : render::HeightAfterStop(heightBeforePlay_, LeastEditingHeight()));
        // A play that stopped on its own (a frame that failed) leaves no
        // build waiting for its frames.
        if (!playing && sendCommand) sendCommand->SendPlaybackEnded();
    };
    controls.statusText = [this](const std::string& text) {
        statusBar()->showMessage(QString::fromStdString(text));
    };
    controls.stopped = [this] { ShowWindowsAgain(); };
    controls.checkScreen = [](core::DocumentNode& screenNode) {
        return compile::CheckScreen(screenNode, compile::CheckFor::Play);
    };
    controls.imagesChanged = [this] {
        core::DocumentNode* screen = document.CurrentScreenNode();
        if (pictures_ == nullptr || screen == nullptr) return;
        // A frame changes what is shown; a stop may have changed any window.
        const bool all = !PlayControls().Playing();
        for (const auto& program : screen->Children())
            for (const auto& window : program->Children()) {
                const QLabel* picture = pictures_->PictureOf(window->Id());
                if (picture != nullptr && (all || picture->isVisible()))
                    pictures_->Refresh(*window);
            }
    };
    playback = std::make_unique<PreviewPlayback>(
        document,
        PreviewPlayerHooks([this](core::DocumentNode* node) { imageXY(node); },
                           [this] { CaptureDesktop(preview); }, [this] { EndOfScreen(); }),
        std::move(controls));

    MainMenu::Install(menu.ToolButton12, [this] { ToolButton12Click(); });
    MainMenu::Install(menu.N24, [this] { N24Click(); });
    MainMenu::Install(menu.ToolButton14, [this] { ToolButton14Click(); });
    MainMenu::Install(menu.N26, [this] { N26Click(); });
    MainMenu::Install(menu.ToolButton15, [this] { ToolButton15Click(); });
    MainMenu::Install(menu.N27, [this] { N27Click(); });
    MainMenu::Install(menu.N34, [this] { N34Click(); });
    MainMenu::Install(menu.ToolButton9, [this] { ToolButton9Click(); });
    MainMenu::Install(menu.ToolButton10, [this] { ToolButton10Click(); });
    new KeyPreview(*this, [this](int key) { FormKeyDown(key); });  // owned by this window
}

void TForm1::ConnectPreview(TForm2& form2) {
    QObject::disconnect(pictureMouseLink_);
    pictureMouseLink_ = {};
    preview = &form2;
    windowPage.AttachPreview(form2);
    UnlockEditing();
    if (const core::DocumentNode* screen = document.CurrentScreenNode())
        form2.PlaceOnScreen(*screen);
}

void TForm1::FillPlacement(core::DocumentNode& node) {
    if (preview == nullptr) return;
    preview->HideHandles();
    if (node.Level() != core::NodeLevel::Window) return;
    const core::WindowRect rect = ImageRect(node);
    preview->PlaceHandlesX(rect);
    preview->PlaceHandlesY(rect);
    preview->ShowHandles();
}

// --- the mouse on a window picture ---

void TForm1::MouseDown(core::NodeId window, QMouseEvent& event) {
    core::DocumentNode* node = document.Find(window);
    if (node == nullptr || node->Window() == nullptr || preview == nullptr) return;
    if (event.button() == Qt::LeftButton) Dragging = 1;
    DragStartX = event.position().toPoint().x();
    DragStartY = event.position().toPoint().y();
    const core::WindowRect rect = ImageRect(*node);
    preview->HideHandles();
    preview->PlaceHandlesX(rect);
    preview->PlaceHandlesY(rect);
    preview->ShowHandles();
    if (document.Selected() != node) {
        document.Select(node);
        PanelUpdate();
    }
    if (event.button() == Qt::RightButton) preview->PopUpMenuAt(event.globalPosition().toPoint());
}

void TForm1::MouseMove(core::NodeId window, QMouseEvent& event) {
    core::DocumentNode* node = document.Find(window);
    if (Dragging == 0 || node == nullptr || node->Window() == nullptr || preview == nullptr) return;
    core::WindowRect rect = ImageRect(*node);
    const int32_t nl = rect.left + event.position().toPoint().x() - DragStartX;
    const int32_t nt = rect.top + event.position().toPoint().y() - DragStartY;
    const int32_t fw = preview->width();
    const int32_t fh = preview->height();
    // The grabbed point stays under the pointer while the window fits.
    rect.left = nl >= 0 && nl + rect.width <= fw ? nl : nl < 0 ? 0 : fw - rect.width;
    rect.top = nt >= 0 && nt + rect.height <= fh ? nt : nt < 0 ? 0 : fh - rect.height;
    // The picture and the window page follow the record.
    document.Edit(*node, core::fields::kGeometry, [&rect](core::DocumentNode& n) {
        render::PlaceWindow(n.Tree().Pictures(), *n.Window(), rect);
    });
    // The handles stand where the document placed the window.
    const core::WindowRect placed = core::RecordRect(*node->Window());
    preview->PlaceHandlesX(placed);
    preview->PlaceHandlesY(placed);
    Dragging = kDragged;
}

void TForm1::MouseUp(core::NodeId /*window*/, QMouseEvent& /*event*/) {
    // A click moves nothing: the record stays where it is.
    const bool moved = std::exchange(Dragging, 0) == kDragged;
    if (preview == nullptr) return;
    if (moved)
        preview->size();
    else
        preview->ShowPlaced();
}

// --- playback ---

void TForm1::ToolButton12Click() {
    PlayControls().StartPreview();
}

void TForm1::N24Click() {
    ToolButton12Click();
}

void TForm1::ToolButton14Click() {
    PlayControls().Pause();
}

void TForm1::N26Click() {
    ToolButton14Click();
}

void TForm1::ToolButton15Click() {
    PlayControls().Stop();
}

void TForm1::N27Click() {
    ToolButton15Click();
}

void TForm1::N34Click() {
    PlayControls().ToggleStageMode();
}

void TForm1::ToolButton9Click() {
    if (preview != nullptr) preview->setVisible(!preview->isVisible());
}

void TForm1::ToolButton10Click() {
    resize(width(), render::EditButtonHeight(height()));
}

void TForm1::FormKeyDown(int key) {
    PlayControls().KeyDown(key);
}

void TForm1::StartPlaybackForSend() {
    LockEditing();
    PlayControls().StartForSend();
    DisableForPlay(*menu.ToolButton12);
    DisableForPlay(*menu.ToolButton13);
    resize(width(), render::kPlayingHeight);
}

void TForm1::ShowWindowsAgain() {
    if (document.CurrentScreenNode() == nullptr) return;
    windowPictures.ShowStoredPictures(*document.CurrentScreenNode());
    if (document.Selected() != nullptr) imageXY(document.Selected());
}

void TForm1::PictureMouse(core::NodeId window, QMouseEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            MouseDown(window, event);
            break;
        case QEvent::MouseMove:
            MouseMove(window, event);
            break;
        case QEvent::MouseButtonRelease:
            MouseUp(window, event);
            break;
        default:
            break;
    }
}

void TForm1::LockEditing() {
    windowPictures.Suspend();
    if (pictures_) pictures_->Suspend();
    QObject::disconnect(pictureMouseLink_);
    pictureMouseLink_ = {};
    if (Form3 != nullptr)
        QObject::disconnect(Form3->RichEdit1, &QTextEdit::textChanged, Form3,
                            &TForm3::RichEdit1Change);
}

void TForm1::UnlockEditing() {
    windowPictures.Resume();
    if (pictures_) pictures_->Resume();
    if (preview != nullptr && !pictureMouseLink_)
        pictureMouseLink_ =
            QObject::connect(preview, &TForm2::pictureMouse, this, &TForm1::PictureMouse);
    if (Form3 != nullptr) {
        // Connected once: a second unlock adds no second handler.
        QObject::disconnect(Form3->RichEdit1, &QTextEdit::textChanged, Form3,
                            &TForm3::RichEdit1Change);
        QObject::connect(Form3->RichEdit1, &QTextEdit::textChanged, Form3,
                         &TForm3::RichEdit1Change);
    }
}

}  // namespace ui
