// The main window's frame: the tree beside the pages, the pages scrolling in
// their room, the opening size and place, and the preview kept above it.
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "render/main_window_place.h"
#include "ui/frame_on_desktop.h"
#include "ui/tform1.h"

namespace ui {

namespace {

// The desktop's free area on the screen the window opens on.
QRect DesktopArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

void TForm1::LayOutColumns() {
    auto* layout = new QHBoxLayout(&central);  // owned by the central widget
    // The tree keeps the width its tool bar needs; the user moves the border.
    auto* columns = new QSplitter(Qt::Horizontal, &central);  // owned by the central widget
    columns->setObjectName("ColumnSplitter");
    columns->setChildrenCollapsible(false);
    columns->addWidget(&tree);
    tree.ToolBar2.setMinimumWidth(tree.ToolBar2.sizeHint().width());
    // One page shows at a time; a page taller or wider than its room scrolls.
    auto* scroll = new QScrollArea(columns);  // owned by the splitter
    scroll->setObjectName("PageScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* pages = new QWidget;  // owned by the scroll area
    pages->setObjectName("Pages");
    auto* column = new QVBoxLayout(pages);  // owned by the pages
    column->setContentsMargins(0, 0, 0, 0);
    for (QWidget* panel : {&Panel1, &XSP, &Panel3, &Panel2}) column->addWidget(panel);
    scroll->setWidget(pages);
    columns->addWidget(scroll);
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    layout->addWidget(columns);
    setCentralWidget(&central);
}

QSize TForm1::OpeningSize() const {
    // The largest page whole, beside the tree, between the tool and status
    // bars (the client area).
    QSize page;
    for (const QWidget* panel : {&XSP, &Panel3, &Panel2})
        page = page.expandedTo(panel->minimumSizeHint());
    const int chrome = layout()->sizeHint().height() - central.sizeHint().height();
    return {tree.sizeHint().width() + page.width() + 40, page.height() + chrome + 24};
}

void TForm1::PlaceAtOpening(const QRect& desktop) {
    // The sign's picture lies where the current screen's preview goes.
    QRect preview = form2_ != nullptr ? form2_->frameGeometry() : QRect();
    const core::DocumentNode* screenNode = document.CurrentScreenNode();
    if (screenNode == nullptr && !document.Empty()) screenNode = &document.Screen(0);
    if (screenNode != nullptr && screenNode->Screen() != nullptr) {
        const core::Scrn& screen = *screenNode->Screen();
        preview = QRect(screen.x, screen.y, screen.w, screen.h);
        // The preview takes its place now, as a selection of the screen would.
        if (this->preview != nullptr) this->preview->PlaceOnScreen(*screenNode);
    }
    // Sizes of the frame: the title bar above the client area.
    const QSize title(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize client = OpeningSize().expandedTo(render::kMainMinimumSize);
    const QRect place = render::MainWindowPlace(desktop, preview, client + title);
    resize(place.size() - title);
    // The window manager's frame is fitted again once it is known.
    MoveFrameTo(*this, place.topLeft());
}

int TForm1::LeastEditingHeight() const {
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return std::min(render::kMainMinimumSize.height(), DesktopArea(*this).height() - title);
}

namespace {

// The preview opens before the main window. A window manager learns whom a
// window belongs to when it maps it, and keeps a window above its owner only
// when the owner was mapped first: each time the program shows the main window, a
// preview already on the screen is mapped again, now with its owner known.
class PreviewRemap : public QObject {
  public:
    PreviewRemap(QWidget& main, QWidget& preview)
        : QObject(&main), main_(main), preview_(&preview) {
        main.installEventFilter(this);
        main.windowHandle()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the preview was mapped with its owner known, the window
        // manager keeps it above: a restore from minimised (a spontaneous
        // show) needs nothing.
        if (watched == &main_ && event->type() == QEvent::Show && !event->spontaneous()) {
            armed_ = true;
        } else if (armed_ && watched == main_.windowHandle() && event->type() == QEvent::Expose &&
                   main_.windowHandle()->isExposed()) {
            armed_ = false;
            if (preview_ != nullptr && preview_->isVisible()) {
                preview_->hide();
                preview_->show();
            }
        }
        return false;
    }

  private:
    QWidget& main_;
    QPointer<QWidget> preview_;
    bool armed_ = false;
};

}  // namespace

void TForm1::KeepPreviewAbove(QWidget& form2) {
    // A tool window owned by this one (its Qt parent): the window system
    // keeps it above.
    winId();
    form2.winId();
    new PreviewRemap(*this, form2);  // owned by this window
}

void TForm1::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        PlaceAtOpening(DesktopArea(*this));
    }
    QMainWindow::showEvent(event);
}

}  // namespace ui
