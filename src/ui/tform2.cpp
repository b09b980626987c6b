#include "ui/tform2.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unordered_set>
#include <utility>
#include <vector>

#include "border/painter.h"
#include "core/file_io.h"
#include "core/project_whole.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "render/main_window_place.h"
#include "render/window_outline.h"
#include "render/window_place.h"
#include "ui/frame_on_desktop.h"
#include "ui/preview_image_size.h"

namespace ui {

namespace {

constexpr int kOpaque = 255;
constexpr int kSeeThrough = 100;

// The cursor of each handle: the direction it drags.
constexpr std::array<Qt::CursorShape, core::kHandleCount> kHandleCursors = {
    Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
    Qt::SizeHorCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
};

// Screen places are kept relative to the primary monitor.
QPoint PrimaryOrigin() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry().topLeft() : QPoint();
}

// The areas the monitors leave to windows, the primary's first.
std::vector<QRect> MonitorAreas() {
    std::vector<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas.push_back(screen->availableGeometry());
    return areas;
}

core::WindowRect RectOf(const QWidget& picture) {
    const QRect r = picture.geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

int PreviewAlphaForMode(const std::string& modeText) {
    return modeText == "同步+单色(桌面)" || modeText == "同步+双色(桌面)" ? kSeeThrough : kOpaque;
}

TForm2::TForm2(core::ProjectDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), document_(document) {
    setObjectName("Form2");
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    const char* names[] = {"Panel1", "Panel2", "Panel3", "Panel4",
                           "Panel5", "Panel6", "Panel7", "Panel8"};
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    const auto handles = Handles();
    for (size_t i = 0; i < handles.size(); ++i) {
        QFrame& handle = *handles[i];
        handle.setObjectName(names[i]);
        handle.setFrameShape(QFrame::NoFrame);
        handle.setPalette(white);
        handle.setAutoFillBackground(true);
        handle.setFixedSize(core::kHandleSize, core::kHandleSize);
        handle.setCursor(kHandleCursors[i]);
        handle.installEventFilter(this);
        handle.hide();
    }

    PopupMenu1.setObjectName("PopupMenu1");
    N1 = PopupMenu1.addAction("全屏大小");
    N1->setObjectName("N1");
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    givingUp_.setSingleShot(true);
    connect(&givingUp_, &QTimer::timeout, this, [this] { GiveUpUnanswered(); });
    FollowCurrentScreen(true);
    if (const core::DocumentNode* screen = document_.CurrentScreenNode())
        MoveToScreenPlace(*screen);
    hearing_ = document_.Subscribe(*this);
}

std::array<QFrame*, core::kHandleCount> TForm2::Handles() {
    return {&Panel1, &Panel2, &Panel3, &Panel4, &Panel5, &Panel6, &Panel7, &Panel8};
}

int TForm2::HandleIndex(const QWidget* handle) {
    const auto handles = Handles();
    for (size_t i = 0; i < handles.size(); ++i)
        if (handles[i] == handle) return static_cast<int>(i);
    return -1;
}

void TForm2::FormCreate(QLabel* image1) {
    const std::filesystem::path path = platform::AppDir() / "1.jpg";
    std::error_code error;
    if (image1 != nullptr && std::filesystem::exists(path, error)) {
        const auto picture = core::ReadValidPicture(path.string());
        if (!picture.ok())
            platform::ShowMessage(picture.failure().message);
        else
            image1->setPixmap(QPixmap::fromImage(picture.value()));
    }
    show();
}

void TForm2::PlaceOnScreen(const core::DocumentNode& screenNode) {
    const core::Scrn& screen = *screenNode.Screen();
    resize(screen.w, screen.h);
    MoveToScreenPlace(screenNode);
}

TForm2::ShownScreen TForm2::ShownScreen::Of(const core::DocumentNode& screenNode) {
    const core::Scrn& screen = *screenNode.Screen();
    return {screenNode.Id(), screen.x, screen.y, screen.w, screen.h};
}

void TForm2::MoveToScreenPlace(const core::DocumentNode& screenNode) {
    // Asked again, the window system may put a preview it keeps on the
    // desktop at another place than before: the place is asked for only when
    // what the preview shows has changed.
    const ShownScreen shown = ShownScreen::Of(screenNode);
    if (shown == shown_) return;
    shown_ = shown;
    // A screen reaching off the desktop is shown wholly on it, as near its
    // place as fits; the screen keeps its place.
    const QSize frameExtra = frameGeometry().size() - QWidget::size();
    const QRect frame(PrimaryOrigin() + QPoint(shown.x, shown.y),
                      QSize(shown.w, shown.h) + frameExtra);
    MoveFrame(render::FrameOnMonitors(frame, MonitorAreas()).topLeft());
}

void TForm2::MoveFrame(QPoint topLeft) {
    if (topLeft == frameGeometry().topLeft()) return;
    programMoves_.Asked(topLeft, MoveRequests::Clock::now());
    if (!givingUp_.isActive()) AwaitAnswers();
    MoveFrameTo(*this, topLeft);
}

void TForm2::AwaitAnswers() {
    const auto next = programMoves_.NextGivingUp();
    if (!next) return;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*next - MoveRequests::Clock::now());
    givingUp_.start(std::max(left, std::chrono::milliseconds(1)));
}

void TForm2::GiveUpUnanswered() {
    // What the window system has sent is read first: a program busy when
    // the time came has its answers waiting unread.
    QGuiApplication::sync();
    programMoves_.GiveUpOverdue(MoveRequests::Clock::now());
    AwaitAnswers();
}

void TForm2::WindowSystemMoved(const QMoveEvent& event) {
    if (!event.spontaneous()) return;
    // The place this report gives, not where the window stands now: a later
    // request may already have moved it on.
    const QMargins frame = windowHandle()->frameMargins();
    const QPoint topLeft = event.pos() - QPoint(frame.left(), frame.top());
    // Every report answers the program's requests first, one of a place that
    // did not change too (the window system left the preview where it
    // stood); with none waiting, a place that did not change is no move.
    if (programMoves_.Answers(topLeft)) {
        if (!programMoves_.Waiting()) givingUp_.stop();
        return;
    }
    if (event.pos() == event.oldPos() || !isVisible() || mapping_) return;
    // A place the program did not ask for is the user's: the window manager
    // moved the preview for them (a drag with a modifier, the window menu's
    // keyboard move), and reports it once the move has ended, after the
    // button is let go. The preview's own drag keeps the place it ends at.
    if (PreviewDragging) return;
    const core::Scrn* screen = document_.CurrentScreen();
    if (screen != nullptr && QPoint(screen->x, screen->y) == PlaceOnPrimary(topLeft)) return;
    KeepPlace(topLeft);
}

bool TForm2::event(QEvent* event) {
    // Every place the window system reports reaches the native window first.
    if (event->type() == QEvent::WinIdChange && windowHandle() != nullptr)
        windowHandle()->installEventFilter(this);
    // The window manager places a window it maps where it likes (aside from
    // a message shown meanwhile, say); a window restored from minimised (a
    // spontaneous show) is where it was.
    if (event->type() == QEvent::Show && !event->spontaneous()) mapping_ = true;
    return QWidget::event(event);
}

void TForm2::PlacedByWindowManager() {
    mapping_ = false;
    const core::DocumentNode* screenNode = PlacedScreen();
    if (screenNode == nullptr) return;
    // Asked for again: where the preview stood before the window manager
    // placed it is no answer of where it stands now.
    shown_.reset();
    MoveToScreenPlace(*screenNode);
}

const core::DocumentNode* TForm2::PlacedScreen() const {
    if (const core::DocumentNode* current = document_.CurrentScreenNode()) return current;
    core::DocumentNode* selected = document_.Selected();
    return selected != nullptr ? &selected->ScreenNode() : nullptr;
}

void TForm2::SetScreenMode(const std::string& screenMode) {
    setWindowOpacity(PreviewAlphaForMode(screenMode) / 255.0);
}

void TForm2::FollowCurrentScreen(bool withMode) {
    const core::DocumentNode* node = document_.CurrentScreenNode();
    if (node == nullptr || node->Screen() == nullptr) return;
    const core::Scrn& screen = *node->Screen();
    if (QWidget::size() != QSize(screen.w, screen.h)) resize(screen.w, screen.h);
    if (withMode) {
        SetScreenMode(screen.MS);
        modeScreen_ = node->Id();
    }
    seenMode_ = screen.MS;
    update();  // the border is drawn by the screen's model
}

void TForm2::SelectionChanged(core::DocumentNode* /*selected*/) {
    update();  // the border shown is the selected program's
    // Handles shown mark the selected window, whatever chose it (a click, a
    // delete choosing a neighbour); no window selected, none marked.
    if (Panel1.isHidden()) return;
    if (SelectedWindow() == nullptr)
        HideHandles();
    else
        HandlesFollow();
}

void TForm2::CurrentScreenChanged(core::DocumentNode* screenNode) {
    // Choosing another screen of the project keeps the translucency; a
    // project that replaced the one shown (a load, a new project) brings its
    // own.
    FollowCurrentScreen(document_.Find(modeScreen_) == nullptr);
    // Whatever made it current (a click, a move of the selection between
    // screens, a delete, a load), the preview stands at its place.
    if (screenNode != nullptr && screenNode->Screen() != nullptr) MoveToScreenPlace(*screenNode);
}

void TForm2::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    if (&node == document_.CurrentScreenNode() &&
        (changed & (core::fields::kSettings | core::fields::kGeometry)) != 0) {
        FollowCurrentScreen(node.Screen() != nullptr && node.Screen()->MS != seenMode_);
        if (node.Screen() != nullptr) MoveToScreenPlace(node);
    }
    // The flowing border is painted on the preview itself.
    if ((changed & core::fields::kBorder) != 0) update();
    if (&node == SelectedWindow() && (changed & core::fields::kGeometry) != 0) HandlesFollow();
}

void TForm2::NodeMoved(core::DocumentNode& node) {
    // A window moved with the selection may have been placed anew by its
    // new screen or border.
    core::DocumentNode* window = SelectedWindow();
    if (window != nullptr && core::DocumentTree::Contains(node, window)) HandlesFollow();
}

void TForm2::HandlesFollow() {
    core::DocumentNode* window = SelectedWindow();
    if (window == nullptr || Panel1.isHidden()) return;
    const core::WindowRect rect = core::RecordRect(*window->Window());
    PlaceHandlesX(rect);
    PlaceHandlesY(rect);
}

QLabel* TForm2::PictureOf(core::NodeId window) const {
    const auto found = pictures_.find(window);
    return found != pictures_.end() ? found->second.data() : nullptr;
}

QLabel* TForm2::UpdateWindowPicture(core::DocumentNode& window) {
    core::Neir* record = window.Window();
    if (record == nullptr) return nullptr;
    QLabel* picture = PictureOf(window.Id());
    if (picture == nullptr) {
        picture = new QLabel(this);  // owned by the preview
        picture->setObjectName(QString("image%1").arg(window.Id()));
        picture->setProperty("node", QVariant::fromValue(window.Id()));
        picture->setCursor(Qt::SizeAllCursor);
        picture->installEventFilter(this);
        picture->hide();
        pictures_[window.Id()] = picture;
    }
    // The picture stands where the record puts the window, at its size.
    const platform::Bitmap& bitmap = SizePreviewImage(window.Tree().Pictures(), *record).picture;
    picture->setGeometry(record->x, record->y, record->w, record->h);
    picture->setPixmap(QPixmap::fromImage(bitmap.Image()));
    return picture;
}

QLabel* TForm2::ShowWindowPicture(core::DocumentNode& window) {
    QLabel* picture = UpdateWindowPicture(window);
    if (picture == nullptr) return nullptr;
    picture->show();
    // The handles stay above every picture.
    for (QFrame* handle : Handles()) handle->raise();
    return picture;
}

void TForm2::StackPictures(const std::vector<core::NodeId>& bottomToTop) {
    std::vector<QLabel*> wanted;
    for (const core::NodeId window : bottomToTop)
        if (QLabel* picture = PictureOf(window)) wanted.push_back(picture);
    // Only the pictures from the first one out of place are raised: a raise
    // costs every sibling, and an add or a move disturbs a few pictures of
    // a project that may hold thousands.
    const size_t from = FirstOutOfPlace(wanted);
    for (size_t i = from; i < wanted.size(); ++i) wanted[i]->raise();
    for (QFrame* handle : Handles()) handle->raise();
}

void TForm2::StackPictureUnder(core::NodeId window, std::optional<core::NodeId> above) {
    QLabel* picture = PictureOf(window);
    if (picture == nullptr) return;
    QLabel* over = above ? PictureOf(*above) : nullptr;
    if (over != nullptr)
        picture->stackUnder(over);
    else
        picture->raise();
    for (QFrame* handle : Handles()) handle->raise();
}

size_t TForm2::FirstOutOfPlace(const std::vector<QLabel*>& bottomToTop) const {
    if (bottomToTop.empty()) return 0;
    const std::unordered_set<const QObject*> pictures(bottomToTop.begin(), bottomToTop.end());
    // A parent's children are in their stacking order, bottom first.
    size_t at = 0;
    for (const QObject* child : bottomToTop.front()->parentWidget()->children()) {
        if (!pictures.contains(child)) continue;
        if (at == bottomToTop.size() || child != bottomToTop[at]) return at;
        ++at;
    }
    return at;
}

void TForm2::PlaceWindowPicture(core::DocumentNode& window, const core::WindowRect& rect) {
    QLabel* picture = PictureOf(window.Id());
    if (picture == nullptr || window.Window() == nullptr) return;
    const bool resized = rect.width != picture->width() || rect.height != picture->height();
    SetPictureRect(window, *picture, rect);
    if (resized) RepaintPicture(window, *picture);
}

void TForm2::RemoveWindowPicture(core::NodeId window) {
    const auto found = pictures_.find(window);
    if (found == pictures_.end()) return;
    delete found->second.data();
    pictures_.erase(found);
}

void TForm2::PlaceHandlesX(const core::WindowRect& image) {
    const auto lefts = core::PlaceHandlesX(image);
    const auto handles = Handles();
    for (size_t i = 0; i < handles.size(); ++i) handles[i]->move(lefts[i], handles[i]->y());
}

void TForm2::PlaceHandlesY(const core::WindowRect& image) {
    const auto tops = core::PlaceHandlesY(image);
    const auto handles = Handles();
    for (size_t i = 0; i < handles.size(); ++i) handles[i]->move(handles[i]->x(), tops[i]);
}

void TForm2::ShowHandles() {
    for (QFrame* handle : Handles()) {
        handle->show();
        handle->raise();
    }
}

void TForm2::HideHandles() {
    for (QFrame* handle : Handles()) handle->hide();
}

void TForm2::imageXYWH(const core::WindowRect& image) {
    core::DocumentNode* window = SelectedWindow();
    if (window == nullptr) return;
    const core::Scrn& screen = *window->ScreenNode().Screen();
    core::WindowRect place = image;
    place.width = core::WindowSizeFromBox(place.width, screen.w);
    place.height = core::WindowSizeFromBox(place.height, screen.h);
    // Where the document will keep it, so its picture is drawn at that size.
    place = core::PlacedInside(*window, place);
    // The window page and the window's picture follow the record by listening.
    // A window shown where it stands (a click on it, its selection) is no move.
    const core::Neir& record = *window->Window();
    const bool moved = record.x != place.left || record.y != place.top || record.w != place.width ||
                       record.h != place.height;
    const auto placeIt = [&place](core::DocumentNode& n) {
        render::PlaceWindow(n.Tree().Pictures(), *n.Window(), place);
    };
    if (moved)
        document_.Edit(*window, core::fields::kGeometry, placeIt);
    else
        document_.Draw(*window, placeIt);
    // The handles stand where the document placed the window.
    const core::WindowRect placed = core::RecordRect(*window->Window());
    PlaceHandlesX(placed);
    PlaceHandlesY(placed);
}

core::DocumentNode* TForm2::SelectedWindow() const {
    core::DocumentNode* node = document_.Selected();
    return node != nullptr && node->Level() == core::NodeLevel::Window ? node : nullptr;
}

void TForm2::SetPictureRect(core::DocumentNode& window, QLabel& picture,
                            const core::WindowRect& rect) {
    picture.setGeometry(rect.left, rect.top, rect.width, rect.height);
    core::PreviewImage& image = window.Tree().Pictures().Window(*window.Window());
    image.left = rect.left;
    image.top = rect.top;
}

void TForm2::RepaintPicture(core::DocumentNode& window, QLabel& picture) {
    core::Neir& record = *window.Window();
    core::PictureStore& pictures = window.Tree().Pictures();
    platform::Bitmap& image = pictures.Window(record).picture;
    image.SetSize(picture.width(), picture.height());
    image.Fill(0);
    render::DrawWindowBorder(pictures, record);
    picture.setPixmap(QPixmap::fromImage(image.Image()));
}

void TForm2::size() {
    core::DocumentNode* window = SelectedWindow();
    QLabel* picture = window != nullptr ? PictureOf(window->Id()) : nullptr;
    if (picture == nullptr) return;
    // The move or resize ends inside the screen and the program's border, so
    // the record holds where the window plays.
    imageXYWH(core::PlacedInside(*window, RectOf(*picture)));
    // The picture stands where the record now holds the window.
    PlaceWindowPicture(*window, core::RecordRect(*window->Window()));
}

void TForm2::ShowPlaced() {
    core::DocumentNode* window = SelectedWindow();
    QLabel* picture = window != nullptr ? UpdateWindowPicture(*window) : nullptr;
    if (picture == nullptr) return;
    PlaceHandlesX(RectOf(*picture));
    PlaceHandlesY(RectOf(*picture));
}

void TForm2::N1Click() {
    core::DocumentNode* window = SelectedWindow();
    const core::Scrn* screen = document_.CurrentScreen();
    if (window == nullptr || screen == nullptr) return;
    imageXYWH(core::FullScreenRect(*window->Parent()->Program(), *screen));
}

void TForm2::PopUpMenuAt(const QPoint& globalPosition) {
    PopupMenu1.popup(globalPosition);
}

void TForm2::FormMouseDown(const QPoint& position) {
    PreviewDragging = true;
    GrabPointX = position.x();
    GrabPointY = position.y();
    dragTarget_.reset();
}

void TForm2::FormMouseMove(const QPoint& position) {
    if (!PreviewDragging) return;
    dragTarget_ = pos() + position - QPoint(GrabPointX, GrabPointY);
    MoveFrame(*dragTarget_);
}

void TForm2::FormMouseUp() {
    PreviewDragging = false;
    // Where the drag last put the preview: a late answer of the window system
    // to an earlier step may still stand in pos().
    // A click that dragged nothing leaves the screen's place as it is, though
    // the preview be shown elsewhere (kept wholly on the desktop).
    if (dragTarget_) KeepPlace(*dragTarget_);
    dragTarget_.reset();
}

QPoint TForm2::PlaceOnPrimary(QPoint topLeft) {
    return topLeft - PrimaryOrigin();
}

void TForm2::KeepPlace(QPoint topLeft) {
    if (!document_.TakeCurrentScreenFromSelection()) return;  // an empty tree keeps no position
    const QPoint place = PlaceOnPrimary(topLeft);
    core::DocumentNode& screenNode = *document_.CurrentScreenNode();
    // The preview stands where the screen now is: nothing to ask for when the
    // edit is heard.
    shown_ = ShownScreen::Of(screenNode);
    shown_->x = place.x();
    shown_->y = place.y();
    // A press and release on the preview that moved nothing is no edit.
    const core::Scrn& screen = *screenNode.Screen();
    if (screen.x != place.x() || screen.y != place.y())
        document_.Edit(screenNode, core::fields::kGeometry, [place](core::DocumentNode& n) {
            n.Screen()->x = place.x();
            n.Screen()->y = place.y();
        });
}

void TForm2::Panel1MouseDown(QWidget* /*handle*/, const QPoint& position) {
    HandleDragging = true;
    handleMoved_ = false;
    GrabPointX = position.x();
    GrabPointY = position.y();
}

void TForm2::Panel1MouseMove(QWidget* handle, const QPoint& position) {
    if (!HandleDragging) return;
    const int index = HandleIndex(handle);
    core::DocumentNode* window = SelectedWindow();
    QLabel* picture = window != nullptr ? PictureOf(window->Id()) : nullptr;
    if (index < 0 || picture == nullptr) return;
    handleMoved_ = true;
    const core::HandleDrag drag =
        core::DragHandle(index, position.x() - GrabPointX, position.y() - GrabPointY,
                         RectOf(*picture), width(), height());
    SetPictureRect(*window, *picture, drag.window);
    // A move that would turn the size negative holds it at 0 and ends there:
    // the handles stay and nothing is redrawn.
    if (!drag.redraw) return;
    RepaintPicture(*window, *picture);
    imageXYWH(drag.window);
}

void TForm2::Panel1MouseUp(QWidget* /*handle*/) {
    HandleDragging = false;
    // A press without a move resizes nothing: the record stays as it is.
    if (std::exchange(handleMoved_, false))
        size();
    else
        ShowPlaced();
}

void TForm2::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    core::DocumentNode* program = border::BorderProgramNode(document_.Selected());
    if (program == nullptr) return;
    QPainter painter(this);
    border::RimToForm2(program, painter, QWidget::size());
}

// The pointer against where the program last put the preview. A position in
// the window's own coordinates is where the pointer was against the place the
// window system had given the preview when the event was made, which lags
// behind the moves of a fast drag; the desktop position does not.
QPoint TForm2::PointerOnPreview(const QMouseEvent& event) const {
    return event.globalPosition().toPoint() - pos();
}

void TForm2::mousePressEvent(QMouseEvent* event) {
    FormMouseDown(PointerOnPreview(*event));
}

void TForm2::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(PointerOnPreview(*event));
}

void TForm2::mouseReleaseEvent(QMouseEvent* /*event*/) {
    FormMouseUp();
}

bool TForm2::PictureMouse(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const QVariant tag = watched->property("node");
    if (!tag.isValid() || PictureOf(tag.value<core::NodeId>()) != watched) return false;
    emit pictureMouse(tag.value<core::NodeId>(), *static_cast<QMouseEvent*>(event));
    return true;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && watched != nullptr) {
        if (event->type() == QEvent::Move) WindowSystemMoved(*static_cast<QMoveEvent*>(event));
        if (event->type() == QEvent::Expose && mapping_ && windowHandle()->isExposed())
            PlacedByWindowManager();
        return false;
    }
    if (PictureMouse(watched, event)) return true;
    auto* handle = qobject_cast<QWidget*>(watched);
    if (handle == nullptr || HandleIndex(handle) < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            Panel1MouseDown(handle, static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseMove:
            Panel1MouseMove(handle, static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            Panel1MouseUp(handle);
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace ui
