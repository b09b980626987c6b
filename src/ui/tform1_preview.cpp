// Window placement on the preview, and playback.

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <array>
#include <stdexcept>

#include "core/globals.h"
#include "core/record_texts.h"
#include "core/window_placement.h"
#include "platform/desktop_capture.h"
#include "platform/dialogs.h"
#include "render/play_numbers.h"
#include "render/window_outline.h"
#include "render/window_renderers.h"
#include "ui/globals.h"
#include "ui/refused_value.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/tform3.h"

namespace ui {

namespace {

// The re-render after a size change waits for the typing to settle.
constexpr int kRerenderDelayMs = 200;

// Which side of the window rectangle an edit of the window page holds.
enum class Side { Left, Top, Width, Height };

core::DocumentNode* SelectedWindow(const core::ProjectDocument& document) {
    core::DocumentNode* node = document.Selected();
    return node != nullptr && node->Level() == core::NodeLevel::Window ? node : nullptr;
}

core::WindowRect ImageRect(const core::Neir& window) {
    const core::PreviewImage& image = core::ProgramDocument().Pictures().Window(window);
    return {image.left, image.top, image.picture.Width(), image.picture.Height()};
}

using Handler = void (TForm1::*)();

// The window page's X, Y, width and height edits with their change handlers.
std::array<std::pair<QLineEdit*, Handler>, 4> PlacementEdits(TForm1& form) {
    return {std::pair{&form.windowPage.Edit2, &TForm1::Edit2Change},
            std::pair{&form.windowPage.Edit3, &TForm1::Edit3Change},
            std::pair{&form.windowPage.Edit4, &TForm1::Edit4Change},
            std::pair{&form.windowPage.Edit5, &TForm1::Edit5Change}};
}

// The window page's handlers on its controls, and the deferred re-render.
void WireWindowPage(TForm1& form) {
    QObject::connect(&form.windowPage.Edit1, &QLineEdit::textEdited, &form,
                     [&form] { form.Edit1Change(); });
    for (const auto& [edit, change] : PlacementEdits(form)) {
        QObject::connect(edit, &QLineEdit::textEdited, &form,
                         [&form, change = change] { (form.*change)(); });
        QObject::connect(edit, &QLineEdit::editingFinished, &form, [&form] { form.Edit2Exit(); });
    }
    for (const auto& [box, change] :
         {std::pair{&form.windowPage.ComboBox1, &TForm1::ComboBox1Change},
          std::pair{&form.windowPage.ComboBox2, &TForm1::ComboBox2Change}})
        // Filled with signals blocked, so a change of text is the user's.
        QObject::connect(box, &QComboBox::currentTextChanged, &form,
                         [&form, change = change] { (form.*change)(); });
    form.Timer2.setObjectName("Timer2");
    form.Timer2.setSingleShot(true);
    form.Timer2.setInterval(kRerenderDelayMs);
    QObject::connect(&form.Timer2, &QTimer::timeout, &form, [&form] { form.Timer2Timer(); });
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

    WireWindowPage(*this);

    render::PlayControlHooks controls;
    controls.hideHandles = [this] {
        if (preview != nullptr) preview->HideHandles();
    };
    controls.showHandles = [this] {
        core::DocumentNode* window = SelectedWindow(document);
        if (preview == nullptr || window == nullptr) return;
        const core::WindowRect rect = ImageRect(*window->Window());
        preview->PlaceHandlesX(rect);
        preview->PlaceHandlesY(rect);
        preview->ShowHandles();
    };
    controls.lockEditing = [this] { LockEditing(); };
    controls.unlockEditing = [this] { UnlockEditing(); };
    controls.playingChanged = [this](bool playing) {
        for (QToolButton* button : {menu.ToolButton12, menu.ToolButton13})
            playing ? DisableForPlay(*button) : EnableAfterPlay(*button);
        resize(width(), playing ? render::kPlayingHeight : render::kEditingHeight);
    };
    controls.statusText = [this](const std::string& text) {
        statusBar()->showMessage(QString::fromStdString(text));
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
                           [this] { CaptureDesktop(preview); },
                           [this] {
                               if (endOfScreen) endOfScreen();
                           }),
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
    preview = &form2;
    PreviewLinks& links = form2.links;
    links.selectedNode = [this] { return document.Selected(); };
    links.takeScreenFromSelection = [this]() -> core::Scrn* {
        return document.TakeCurrentScreenFromSelection() ? document.CurrentScreen() : nullptr;
    };
    links.currentScreen = [this] { return document.CurrentScreen(); };
    links.writeWindowEdits = [this](const core::WindowRect& rect) {
        const auto edits = PlacementEdits(*this);
        const std::array<int32_t, 4> values = {rect.left, rect.top, rect.width, rect.height};
        for (size_t i = 0; i < edits.size(); ++i) {
            const QString text = QString::number(values[i]);
            if (edits[i].first->text() == text) continue;  // the same text runs nothing
            {
                const QSignalBlocker blocker(edits[i].first);
                edits[i].first->setText(text);
            }
            (this->*edits[i].second)();
        }
    };
    links.startRerender = [this] {
        if (document.Selected() != nullptr) Timer2.start();
    };
    UnlockEditing();
    if (const core::Scrn* screen = document.CurrentScreen()) form2.PlaceOnScreen(*screen);
}

void TForm1::FillPlacement(core::DocumentNode& node) {
    if (preview == nullptr) return;
    preview->HideHandles();
    if (node.Level() != core::NodeLevel::Window) return;
    const core::WindowRect rect = ImageRect(*node.Window());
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
    const core::WindowRect rect = ImageRect(*node->Window());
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
    core::WindowRect rect = ImageRect(*node->Window());
    const int32_t nl = rect.left + event.position().toPoint().x() - DragStartX;
    const int32_t nt = rect.top + event.position().toPoint().y() - DragStartY;
    const int32_t fw = preview->width();
    const int32_t fh = preview->height();
    // The grabbed point stays under the pointer while the window fits.
    rect.left = nl >= 0 && nl + rect.width <= fw ? nl : nl < 0 ? 0 : fw - rect.width;
    rect.top = nt >= 0 && nt + rect.height <= fh ? nt : nt < 0 ? 0 : fh - rect.height;
    preview->PlaceWindowPicture(*node, rect);
    preview->PlaceHandlesX(rect);
    preview->PlaceHandlesY(rect);
    preview->imageXYWH(rect);
}

void TForm1::MouseUp(core::NodeId /*window*/, QMouseEvent& /*event*/) {
    Dragging = 0;
    if (preview != nullptr) preview->size();
}

// --- the window page ---

namespace {

// The selected window takes the value of one side typed into its edit. An
// empty text changes nothing; a text that is no integer is reported.
void StoreSide(TForm1& form, QLineEdit& edit, Side side) {
    core::DocumentNode* node = SelectedWindow(form.document);
    const bool sized = side == Side::Width || side == Side::Height;
    if (node == nullptr || form.preview == nullptr) return;
    const std::string text = edit.text().toStdString();
    if (!text.empty()) {
        int32_t value = 0;
        try {
            value = render::StrToInt(text);
        } catch (const std::runtime_error& error) {
            const core::Neir& kept = *node->Window();
            const int32_t shown = side == Side::Left  ? kept.x
                                  : side == Side::Top ? kept.y
                                  : side == Side::Width ? kept.w
                                                        : kept.h;
            RefuseValue(edit, error.what(), QString::number(shown));
            return;
        }
        const core::Scrn* screen = node->ScreenNode().Screen();
        if (side == Side::Width) value = core::WindowSizeFromBox(value, screen->w);
        if (side == Side::Height) value = core::WindowSizeFromBox(value, screen->h);
        form.document.Edit(*node, core::fields::kGeometry, [side, value](core::DocumentNode& n) {
            core::Neir& window = *n.Window();
            core::PreviewImage& image = n.Tree().Pictures().Window(window);
            platform::Bitmap& picture = image.picture;
            switch (side) {
                case Side::Left:
                    window.x = value;
                    image.left = value;
                    return;
                case Side::Top:
                    window.y = value;
                    image.top = value;
                    return;
                case Side::Width:
                    window.w = value;
                    if (picture.Width() == value) return;  // the content stays
                    picture.SetSize(value, picture.Height());
                    break;
                case Side::Height:
                    window.h = value;
                    if (picture.Height() == value) return;
                    picture.SetSize(picture.Width(), value);
                    break;
            }
            // A new size is black with its outline until the content is
            // drawn again.
            picture.Fill(0);
            render::DrawWindowBorder(window);
        });
        const core::WindowRect rect = ImageRect(*node->Window());
        if (side == Side::Left || side == Side::Width) form.preview->PlaceHandlesX(rect);
        if (side == Side::Top || side == Side::Height) form.preview->PlaceHandlesY(rect);
    }
    if (sized) form.Timer2.start();
}

void StoreOutline(TForm1& form, const QComboBox& box, bool colour) {
    core::DocumentNode* node = SelectedWindow(form.document);
    if (node == nullptr) return;
    const std::string text = box.currentText().toStdString();
    form.document.Edit(*node, core::fields::kStyle, [&](core::DocumentNode& n) {
        (colour ? n.Window()->BiankColor : n.Window()->Biank) = text;
    });
    form.PanelUpdate();
    form.document.Edit(*node, core::fields::kStyle,
                       [](core::DocumentNode& n) { render::DrawWindowBorder(*n.Window()); });
}

}  // namespace

void TForm1::Edit1Change() {
    core::DocumentNode* node = SelectedWindow(document);
    if (node == nullptr) return;
    const std::string name = windowPage.Edit1.text().toStdString();
    document.Edit(*node, core::fields::kName,
                  [&name](core::DocumentNode& n) { n.Window()->Name = name; });
}

void TForm1::Edit2Change() {
    StoreSide(*this, windowPage.Edit2, Side::Left);
}

void TForm1::Edit3Change() {
    StoreSide(*this, windowPage.Edit3, Side::Top);
}

void TForm1::Edit4Change() {
    StoreSide(*this, windowPage.Edit4, Side::Width);
}

void TForm1::Edit5Change() {
    StoreSide(*this, windowPage.Edit5, Side::Height);
}

void TForm1::Edit2Exit() {
    if (preview != nullptr && SelectedWindow(document) != nullptr) preview->size();
}

void TForm1::ComboBox1Change() {
    StoreOutline(*this, windowPage.ComboBox1, false);
}

void TForm1::ComboBox2Change() {
    StoreOutline(*this, windowPage.ComboBox2, true);
}

void TForm1::Timer2Timer() {
    core::DocumentNode* node = SelectedWindow(document);
    if (node == nullptr) return;
    core::Neir& window = *node->Window();
    render::RenderMessage message;
    const auto render = [&](auto renderer) {
        document.Edit(*node, core::fields::kContent,
                      [&](core::DocumentNode& n) { message = renderer(*n.Window()); });
    };
    const std::string& kind = window.typet;
    if (kind == core::texts::kKindStaticText)
        render([](core::Neir& w) { return render::RenderStaticTextWindow(w); });
    else if (kind == core::texts::kKindSingleLineText)
        render([](core::Neir& w) { return render::RenderSingleLineWindow(w); });
    else if (kind == core::texts::kKindDateTime)
        render([](core::Neir& w) { return render::RenderDateTimeWindow(w); });
    else if (kind == core::texts::kKindCountdown)
        render([](core::Neir& w) { return render::RenderCountdownWindow(w); });
    else if (hooks.fillWindow)
        hooks.fillWindow(*node);  // the list kinds draw their selected item
    if (message) platform::ShowMessage(*message);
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

void TForm1::LockEditing() {
    if (preview != nullptr) preview->links.pictureMouse = nullptr;
    if (Form3 != nullptr)
        QObject::disconnect(Form3->RichEdit1, &QTextEdit::textChanged, Form3,
                            &TForm3::RichEdit1Change);
}

void TForm1::UnlockEditing() {
    if (preview != nullptr)
        preview->links.pictureMouse = [this](core::NodeId window, QMouseEvent& event) {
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
        };
    if (Form3 != nullptr) {
        // Connected once: a second unlock adds no second handler.
        QObject::disconnect(Form3->RichEdit1, &QTextEdit::textChanged, Form3,
                            &TForm3::RichEdit1Change);
        QObject::connect(Form3->RichEdit1, &QTextEdit::textChanged, Form3,
                         &TForm3::RichEdit1Change);
    }
}

}  // namespace ui
