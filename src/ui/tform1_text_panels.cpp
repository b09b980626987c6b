// The single-line, static text, date/time and countdown panels, and the list
// windows' share of the window pictures.

#include <QStatusBar>

#include "core/project_document.h"
#include "ui/tform1.h"

namespace ui {

namespace {

// The item list's part in drawing a list window: it knows the item shown.
class ItemListPainter : public ListWindowPainter {
  public:
    explicit ItemListPainter(TForm1& form) : form_(form) {}

    bool ShowItemAgain(core::DocumentNode& window, std::optional<size_t> row) override {
        if (form_.kindPanels.ListedWindow() != &window || form_.itemList == nullptr) return false;
        if (core::ProjectDocument::ItemCount(window) == 0) {
            // An empty list shows black inside its outline.
            form_.document.Draw(window, [](core::DocumentNode& n) {
                n.Tree().Pictures().Window(*n.Window()).picture.Fill(0x000000);
            });
            return true;
        }
        if (row && form_.itemList->SelectedRow() != row) return false;
        form_.itemList->TreeView2Update();
        return true;
    }
    std::optional<size_t> ListedRow(const core::DocumentNode& window) const override {
        if (form_.kindPanels.ListedWindow() != &window || form_.itemList == nullptr)
            return std::nullopt;
        return form_.itemList->SelectedRow();
    }
    core::Result<void> ShowListItem(core::DocumentNode& window) override {
        if (form_.itemList == nullptr) return core::Done();
        return form_.itemList->ShowItemOf(window, ListedRow(window).value_or(0));
    }
    void RerenderListWindow(core::DocumentNode& window) override {
        if (form_.itemList != nullptr)
            form_.itemList->RerenderListWindow(window, [this] { form_.PanelUpdate(); });
    }

  private:
    TForm1& form_;
};

}  // namespace

void TForm1::WireTextPanels() {
    singleLinePanel = new SingleLinePanel(document, ComboBox18, kindPanels.Panel5);  // Qt-owned
    staticTextPanel = new StaticTextPanel(document, kindPanels.Panel6);              // Qt-owned
    dateTimePanel = new DateTimePanel(document, kindPanels.Panel8, kindPanels.Panel9,
                                      kindPanels.Panel10);              // Qt-owned
    countdownPanel = new CountdownPanel(document, kindPanels.Panel11);  // Qt-owned
    windowPictures.SetListPainter(std::make_unique<ItemListPainter>(*this));
    // A window that cannot be drawn while its panel is typed in is said on
    // the status line, which leaves the keyboard with the panel.
    connect(&windowPictures, &WindowPictureListener::FailureSaid, this,
            [this](const QString& reason) { ShowStatusText(reason.toStdString()); });
    connect(&windowPictures, &WindowPictureListener::FailureWithdrawn, this,
            [this](const QString& reason) {
                if (statusBar()->currentMessage() == reason) statusBar()->clearMessage();
            });
}

void TForm1::FillTextPanelLists(const QStringList& fonts) {
    singleLinePanel->FillLists(fonts);
    staticTextPanel->FillLists(fonts);
    dateTimePanel->FillLists(fonts);
    countdownPanel->FillLists(fonts);
}

void TForm1::FillTextPanels(core::DocumentNode& window) {
    switch (window.Window()->Kind()) {
        case core::WindowKind::SingleLineText:
            singleLinePanel->Fill(window);
            break;
        case core::WindowKind::StaticText:
            staticTextPanel->Fill(window);
            break;
        case core::WindowKind::DateTime:
            dateTimePanel->Fill(window);
            break;
        case core::WindowKind::Countdown:
            countdownPanel->Fill(window);
            break;
        default:
            return;
    }
    // A window shown in the panel is drawn as it is now (a clock: this time).
    windowPictures.Render(window);
}

}  // namespace ui
