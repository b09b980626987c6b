// The program's windows under a real window manager (openbox on an X server
// of the test's own), read back from the X server: every window's frame, title
// bar included, lies within the screen when it opens, and the preview stays
// above the main window, also when the main window is activated. Every window
// the main window owns, opened as the program opens it, names the main window
// as the window it belongs to and stays above it when the main window is
// clicked. Ctrl+V with a clipboard that holds no text leaves every editor
// that filters what it takes working. The preview moved by the window
// manager (Alt+drag, the window menu's keyboard move) stays where the user
// put it through a click in the tree, a save and a restart, and a fast drag
// of its own ends under the pointer. The test runs itself again inside the
// session, on Qt's X11 platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "../support/event_loop_wait.h"
#include "../support/own_process_case.h"
#include "app_support.h"
#include "clipboards_without_text.h"
#include "core/kept_changes.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "project_place.h"
#include "shown_messages.h"
#include "render/table_text.h"
#include "render/text_panel_rules.h"
#include "tabledoc/grid.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_window_access.h"
#include "ui/modal_focus.h"
#include "ui/qt_dialogs.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "x_input.h"
#include "x_session.h"

namespace {

constexpr char kInsideVariable[] = "VORLENTA_TEST_IN_X_SESSION";

std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

// Moves the pointer to the next of `steps` each time the watched window
// starts on a motion, and lets the button go after the last: a drag that
// keeps ahead of the window it drags. The first step is taken at once.
class DragAhead : public QObject {
  public:
    DragAhead(testsupport::XInput& input, std::vector<QPoint> steps)
        : input_(input), steps_(std::move(steps)) {
        TakeNextStep();
    }
    bool Done() const { return next_ > steps_.size(); }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) TakeNextStep();
        return false;
    }

  private:
    void TakeNextStep() {
        if (next_ < steps_.size())
            input_.MoveTo(steps_[next_]);
        else if (next_ == steps_.size())
            input_.Release();
        else
            return;
        ++next_;
    }

    testsupport::XInput& input_;
    const std::vector<QPoint> steps_;
    size_t next_ = 0;
};

// Inside the session: the real windows as start-up makes them.
class InsideSession : public testsupport::StartUpFixture {
  public:
    InsideSession() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
    }
    ~InsideSession() { forms_.reset(); }

    void Run() {
        const testsupport::XSession& x = Session();
        const QRect screen = x.WorkArea();
        ASSERT_TRUE(screen.isValid());
        ui::TForm1& main = forms_->Main();
        ExpectFramedWithin(main, "main window", screen);
        ExpectFramedWithin(*ui::Form2, "preview", screen);
        EXPECT_TRUE(Wait("the preview above the main window as it opens",
                         [&] { return x.Above(*ui::Form2, main); }));

        // The main window activated, as a click on it would.
        main.raise();
        main.activateWindow();
        ASSERT_TRUE(Wait("the main window active", [&] { return x.Active() == main.winId(); }));
        EXPECT_TRUE(Wait("the preview above the activated main window",
                         [&] { return x.Above(*ui::Form2, main); }));

        const std::pair<QWidget*, const char*> editors[] = {{ui::Form3, "文本编辑"},
                                                            {ui::Form4, "table editor"},
                                                            {ui::Form6, "群控"},
                                                            {ui::Form9, "边框设置"}};
        for (const auto& [shown, name] : editors) {
            QWidget* editor = shown;  // a plain name the lambda below can capture
            editor->show();
            ExpectFramedWithin(*editor, name, screen);
            editor->hide();
            ASSERT_TRUE(Wait(std::string(name) + " unmapped", [&] { return !x.Frame(*editor); }));
        }
    }

    // Each window the main window owns, opened as the program opens it.
    void RunOwnedWindows() {
        ui::TForm1& main = forms_->Main();
        core::ProgramDocument().Screen(0).Screen()->Type = "QM-2A";  // its own border
        Select({0});
        main.tree.N11->trigger();  // a program
        const auto newItem = [&](QAction* windowCommand) {
            return [&main, windowCommand, this] {
                Select({0, 0});
                windowCommand->trigger();
                main.itemList->SpeedButton23->click();
            };
        };
        // The editors are closed as the user closes them, which unlocks the
        // main window; the others are only hidden, as their close does more.
        struct Opening {
            const char* name;
            QWidget* window;
            std::function<void()> open;
            bool closed;
        };
        const Opening openings[] = {
            {"文本编辑", ui::Form3, newItem(main.tree.N14), true},
            {"table editor", ui::Form4, newItem(main.tree.N17), true},
            {"边框设置", ui::Form9,
             [&main, this] {
                 Select({0, 0});
                 main.programPage.Button18.click();
             },
             true},
            {"群控", ui::Form6, [] { ui::Form6->show(); }, false},
            {"send progress", ui::Form5, [] { ui::Form5->show(); }, false},
            {"export dialog", ui::Form5, [] { ui::Form5->OpenExportWithoutData(); }, false},
            {"unattended mode", ui::Form8, [] { ui::Form8->show(); }, false},
        };
        for (const Opening& opening : openings) {
            opening.open();
            ASSERT_TRUE(opening.window->isVisible()) << opening.name;
            ExpectAboveAfterAClick(*opening.window, opening.name);
            if (opening.closed)
                opening.window->close();
            else
                opening.window->hide();
            ASSERT_TRUE(Wait(std::string(opening.name) + " unmapped",
                             [&] { return !Session().Frame(*opening.window); }));
            EXPECT_TRUE(ui::MainWindowPartsEnabled(main)) << opening.name;
        }

        // A message, as the settings pages and the card commands give them.
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            ExpectAboveAfterAClick(*box, "message");
            checked = true;
            box->done(QMessageBox::Ok);
        });
        platform::Message message;
        message.text = "x";
        ui::QtDialogs().Show(message);
        EXPECT_TRUE(checked) << "the message was shown";
    }

    // A click on the greyed main window while a new text item's editor
    // (modal) is open gives the keyboard back to the editor: what the user
    // types next is in its text.
    void RunModalEditorKeepsTheKeyboard() {
        const testsupport::XSession& x = Session();
        testsupport::XInput input(x.Display());
        ASSERT_TRUE(input.Ready()) << input.Error();
        ui::TForm1& main = forms_->Main();
        Select({0});
        main.tree.N11->trigger();  // a program
        Select({0, 0});
        main.tree.N14->trigger();  // 文本窗: a window and its new item's editor
        QWidget& editor = *ui::Form3;
        ASSERT_TRUE(editor.isVisible());
        ASSERT_TRUE(Wait("the editor mapped and framed",
                         [&] { return x.Frame(editor).has_value(); }));
        ASSERT_TRUE(Wait("the editor active as it opens",
                         [&] { return x.Active() == editor.winId(); }));
        // The text takes what is typed into the editor.
        QTextEdit& text = *ui::Form3->RichEdit1;
        text.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(Wait("RichEdit1 with the focus", [&] { return text.hasFocus(); }));
        const auto told = [&] {
            return Seen() + "; keyboard given back to the modal window " +
                   std::to_string(forms_->ModalFocus().Returns()) + " times";
        };
        const char* keys[] = {"a", "b", "c", "d", "e", "f"};
        QString typed;
        for (const char* key : keys) {
            SCOPED_TRACE(key);
            const std::optional<QPoint> spot = SpotOfMainWindowAlone();
            ASSERT_TRUE(spot.has_value()) << "no part of the main window is in view";
            const int returns = forms_->ModalFocus().Returns();
            input.Click(*spot);
            // The window manager activates the clicked main window and the
            // editor takes the keyboard back. Until then the editor is active
            // only as it was before the click, and a key typed meanwhile goes
            // to the main window, which takes none.
            ASSERT_TRUE(Wait("the keyboard given back to the editor after the click",
                             [&] { return forms_->ModalFocus().Returns() > returns; }, told));
            // The editor is to hold the keyboard in the end.
            ASSERT_TRUE(Wait("the editor active again (the window manager's word)",
                             [&] { return x.Active() == editor.winId(); }, told));
            ASSERT_TRUE(Wait("the editor active again (Qt's word)",
                             [&] { return editor.isActiveWindow(); }, told));
            input.Type(key);
            typed += key;
            ASSERT_TRUE(Wait(
                "the typed keys \"" + typed.toStdString() + "\" in RichEdit1",
                [&] { return text.toPlainText().contains(typed); },
                [&] { return "text \"" + text.toPlainText().toStdString() + "\"; " + told(); }));
        }
        editor.close();
    }

    // Projects whose screen lies partly or wholly off the desktop, loaded at
    // start-up and saved without a change, keep their place, wherever the
    // window manager puts the preview.
    void RunProjectPlaceSurvivesStartUp() {
        const testsupport::XSession& x = Session();
        const QRect desktop = x.WorkArea();
        const std::string file = (Dir() / "工程.qm").string();
        const QPoint places[] = {{-20, 40}, {desktop.right() - 10, 40}, {1900, 40}, {30, -15}};
        for (const QPoint place : places) {
            SCOPED_TRACE(std::to_string(place.x()) + ", " + std::to_string(place.y()));
            StartWithProject(file, place);
            core::ProjectDocument& document = core::ProgramDocument();
            EXPECT_EQ(PlaceOf(document), place) << "after start-up";
            forms_->Main().menu.N4->trigger();  // 保存
            EXPECT_EQ(testsupport::SavedPlace(file), place);
        }
    }

    // Changes an earlier end kept without a question, named at the next
    // start by a message that is up while the window manager maps the
    // preview (and places it as it likes, beside the message): the start is
    // no edit, the preview stands at its screen's place, the message has the
    // program's buttons, and 保存 writes the place the file had.
    void RunKeptChangesNamedAtStartUp() {
        const testsupport::XSession& x = Session();
        forms_.reset();
        ResetProgramDocument();
        const std::string made = (Dir() / "made.qm").string();
        ASSERT_TRUE(testsupport::WriteProjectAt(made, {300, 200}));
        {
            core::ProjectDocument ended;
            ASSERT_TRUE(core::LoadProjectFile(ended, made).ok());
            ended.SetFileName("");
            ASSERT_TRUE(core::SaveProjectUnasked(ended, core::KeptChangesFolders()).ok());
        }
        const std::string kept = core::ReadLastProject(Config());
        ASSERT_NE(kept.find("未保存的项目-"), std::string::npos) << kept;
        // As after an end whose data folder was read-only: "led_config.ini"
        // names no project, and the start makes a new screen.
        std::ofstream(Config(), std::ios::trunc).flush();
        const core::Scrn fresh = core::NewScreen();
        const QPoint place(fresh.x, fresh.y);

        std::vector<QStringList> messages;
        {
            // The kept changes' message is closed once the window manager has
            // mapped the preview meanwhile.
            const testsupport::ShownMessages shown([&x](const QMessageBox& box) {
                return !box.text().startsWith(QString::fromUtf8("程序上次结束时")) ||
                       (ui::Form2 != nullptr && x.Frame(*ui::Form2));
            });
            ui::StartUpOptions options;
            options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
            forms_ = std::make_unique<ui::Forms>(options);
            forms_->Main().show();
            WaitForTheWindowManager();
            messages = shown.Read();
        }

        // The packet-capture library's message (none here) comes first.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(),
                  (QStringList{QString::fromUtf8("确定"),
                               QString::fromStdString(core::KeptChangesMessage({kept}))}));
        for (const QStringList& message : messages)
            EXPECT_EQ(message.front(), QString::fromUtf8("确定")) << message.back().toStdString();
        EXPECT_TRUE(Wait(
            "the preview at its screen's place", [&] { return FrameAt(*ui::Form2, place); },
            [&] { return PreviewSeen(x.Frame(*ui::Form2)); }));
        WaitForTheWindowManager();
        core::ProjectDocument& document = core::ProgramDocument();
        EXPECT_EQ(PlaceOf(document), place);
        EXPECT_FALSE(document.Modified());
        EXPECT_FALSE(forms_->Main().windowTitle().contains('*'))
            << forms_->Main().windowTitle().toStdString();
        const std::string saved = (Dir() / "saved.qm").string();
        dialogs->fileAnswers = {{saved}};
        forms_->Main().menu.N4->trigger();  // 保存
        EXPECT_EQ(testsupport::SavedPlace(saved), place);
    }

    // Screens reaching off the desktop, loaded at start-up and opened again
    // with 打开: the preview lies wholly on the desktop, as near the screen's
    // place as fits, and the screen keeps its place.
    void RunOffDesktopShownWhole() {
        const testsupport::XSession& x = Session();
        const QRect desktop = x.WorkArea();
        const std::string file = (Dir() / "工程.qm").string();
        const QSize size(400, 128);
        for (const QPoint place : {QPoint(1900, 200), QPoint(1014, 200), QPoint(-20, 200)}) {
            SCOPED_TRACE(std::to_string(place.x()) + ", " + std::to_string(place.y()));
            const QPoint nearest(
                std::clamp(place.x(), desktop.left(), desktop.right() + 1 - size.width()),
                place.y());
            const auto expectShownWhole = [&](const std::string& how) {
                EXPECT_TRUE(Wait(
                    "the preview wholly on the desktop, nearest its place, " + how,
                    [&] { return FrameAt(*ui::Form2, nearest); },
                    [&] { return PreviewSeen(x.Frame(*ui::Form2)); }));
                EXPECT_EQ(PlaceOf(core::ProgramDocument()), place) << how;
            };
            StartWithProject(file, place, size);
            expectShownWhole("loaded at start-up");
            dialogs->fileAnswers = {{file}};
            dialogs->replies = {platform::Reply::Ok};
            forms_->Main().menu.N3->trigger();  // 打开
            WaitForTheWindowManager();
            expectShownWhole("opened with 打开");
            forms_->Main().menu.N4->trigger();  // 保存
            EXPECT_EQ(testsupport::SavedPlace(file), place);
        }
    }

    // A new table's editor minimised and restored through the window manager:
    // the rows the user added and what they hold stay.
    void RunRestoredTable() {
        ui::TForm1& main = forms_->Main();
        Select({0});
        main.tree.N11->trigger();  // a program
        Select({0, 0});
        main.tree.N17->trigger();  // a table window
        main.itemList->SpeedButton23->click();
        ui::TForm4& editor = *ui::Form4;
        ASSERT_TRUE(editor.isVisible());
        const testsupport::XSession& x = Session();
        ASSERT_TRUE(Wait("the table editor mapped and framed",
                         [&] { return x.Frame(editor).has_value(); }));
        editor.Edit2.setText("42");  // 30 rows more
        emit editor.Edit2.editingFinished();
        ASSERT_TRUE(ui::ApplyGridScriptValue(editor.DeZeDU_bak1, "42,1=最后").ok());
        editor.showMinimized();
        ASSERT_TRUE(Wait("the table editor minimised", [&] { return !x.Frame(editor); }));
        editor.showNormal();
        ASSERT_TRUE(Wait("the table editor restored", [&] { return x.Frame(editor).has_value(); }));
        EXPECT_EQ(tabledoc::RowGetCount(*editor.Table()), 43);
        EXPECT_EQ(render::CellTextUtf8(*editor.Table(), 42, 1), "最后");
        editor.close();
    }

    // Keys typed into each text box of the text panels and into a table
    // cell, some right after the one before and some once the window was
    // drawn after a pause, land where the caret is: the box and the record
    // hold the keys in the order typed.
    void RunTypingWithPauses() {
        const testsupport::XSession& x = Session();
        testsupport::XInput input(x.Display());
        ASSERT_TRUE(input.Ready()) << input.Error();
        ui::TForm1& main = forms_->Main();
        ui::WindowPictureListener& pictures = main.windowPictures;
        Select({0});
        main.tree.N11->trigger();  // a program
        const auto newWindow = [&](core::WindowCommand command) {
            Select({0, 0});
            main.AddWindowClick(command);
            return core::ProgramDocument().Selected();
        };
        struct Box {
            const char* name;
            core::WindowCommand command;
            std::function<QWidget&()> widget;
            std::function<QString()> shown;
        };
        const Box boxes[] = {
            {"单行文本 Memo1", core::WindowCommand::SingleLineText,
             [&]() -> QWidget& { return main.singleLinePanel->Memo1; },
             [&] { return main.singleLinePanel->Memo1.toPlainText(); }},
            {"静止文本 Memo2", core::WindowCommand::StaticText,
             [&]() -> QWidget& { return main.staticTextPanel->Memo2; },
             [&] { return main.staticTextPanel->Memo2.toPlainText(); }},
            {"时间 Edit17", core::WindowCommand::DateTime,
             [&]() -> QWidget& { return main.dateTimePanel->Edit17; },
             [&] { return main.dateTimePanel->Edit17.text(); }},
            {"计时 Edit20", core::WindowCommand::Countdown,
             [&]() -> QWidget& { return main.countdownPanel->Edit20; },
             [&] { return main.countdownPanel->Edit20.text(); }},
        };
        for (const Box& box : boxes) {
            SCOPED_TRACE(box.name);
            core::DocumentNode* window = newWindow(box.command);
            ASSERT_NE(window, nullptr);
            ActivateMainWindow();
            QWidget& edit = box.widget();
            edit.setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(x.WaitUntil([&] { return edit.hasFocus(); }));
            TypeWithPauses(
                input, box.shown,
                [&](int before) {
                    return pictures.Renders() > before && !pictures.Timer2.isActive();
                },
                [&] { return pictures.Renders(); });
            EXPECT_EQ(box.shown().toStdString(), "abcdefgh");
            EXPECT_EQ(RecordText(*window), "abcdefgh");
        }

        // A table cell of a new table item.
        newWindow(core::WindowCommand::Table);
        main.itemList->SpeedButton23->click();
        ui::TForm4& editor = *ui::Form4;
        ASSERT_TRUE(editor.isVisible());
        ASSERT_TRUE(x.WaitUntil([&] { return x.Active() == editor.winId(); }));
        ASSERT_TRUE(x.WaitUntil([&] { return editor.isActiveWindow(); }));
        ui::TableGridView& grid = editor.DeZeDU_bak1;
        grid.setFocus(Qt::OtherFocusReason);
        grid.setCurrentIndex(grid.model()->index(0, 0));
        ASSERT_TRUE(x.WaitUntil([&] { return grid.hasFocus(); }));
        input.Type("F2");
        QLineEdit* cell = nullptr;
        ASSERT_TRUE(x.WaitUntil([&] {
            cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return cell != nullptr;
        })) << "the cell opens for typing";
        TypeWithPauses(input, [&] { return cell->text(); });
        input.Type("Return");
        ASSERT_TRUE(x.WaitUntil([&] { return QApplication::focusWidget() == &grid; }))
            << "the cell closes";
        EXPECT_EQ(render::CellTextUtf8(*editor.Table(), 1, 1), "abcdefgh");
        editor.close();
    }

    // Ctrl+V pressed as a person presses it, in each editor that filters
    // what it takes, while the clipboard holds no text: nothing at all (no
    // program owns it), data of no format, a picture alone, HTML alone or a
    // format no editor reads. The program lives, nothing comes in, and the
    // keys typed next are the editor's text.
    void RunPasteOfNoText() {
        const testsupport::XSession& x = Session();
        testsupport::XInput input(x.Display());
        ASSERT_TRUE(input.Ready()) << input.Error();
        ui::TForm1& main = forms_->Main();
        core::ProgramDocument().Screen(0).Screen()->Type = "QM-2A";  // its own border
        Select({0});
        main.tree.N11->trigger();  // a program
        const auto inMainWindow = [&](core::WindowCommand command, QWidget& box) {
            return [&main, command, &box, this]() -> QWidget& {
                Select({0, 0});
                main.AddWindowClick(command);
                ActivateMainWindow();
                return box;
            };
        };
        const auto inEditor = [this](QWidget& editor, std::function<void()> open, QWidget& box) {
            return [&editor, open, &box, this]() -> QWidget& {
                Select({0, 0});
                open();
                EXPECT_TRUE(editor.isVisible());
                EXPECT_TRUE(Wait("the editor active",
                                 [&] { return Session().Active() == editor.winId(); }));
                EXPECT_TRUE(
                    Wait("the editor active in Qt", [&] { return editor.isActiveWindow(); }));
                return box;
            };
        };
        struct Box {
            const char* name;
            std::function<QWidget&()> open;
            QWidget* window = nullptr;  // closed after the box; none for the main window
        };
        const Box boxes[] = {
            {"单行文本 Memo1",
             inMainWindow(core::WindowCommand::SingleLineText, main.singleLinePanel->Memo1)},
            {"静止文本 Memo2",
             inMainWindow(core::WindowCommand::StaticText, main.staticTextPanel->Memo2)},
            {"时间 Edit17",
             inMainWindow(core::WindowCommand::DateTime, main.dateTimePanel->Edit17)},
            {"计时 Edit20",
             inMainWindow(core::WindowCommand::Countdown, main.countdownPanel->Edit20)},
            {"文本编辑 RichEdit1",
             inEditor(
                 *ui::Form3, [&main] { main.tree.N14->trigger(); }, *ui::Form3->RichEdit1),
             ui::Form3},
            {"边框设置 Edit3",
             inEditor(
                 *ui::Form9, [&main] { main.programPage.Button18.click(); }, ui::Form9->Edit3),
             ui::Form9},
        };
        for (const Box& box : boxes) {
            SCOPED_TRACE(box.name);
            QWidget& edit = box.open();
            for (const testsupport::Clipboard& clipboard : testsupport::ClipboardsWithoutText()) {
                SCOPED_TRACE(clipboard.name);
                SetText(edit, {});
                clipboard.fill();
                edit.setFocus(Qt::OtherFocusReason);
                ASSERT_TRUE(Wait("the box with the focus", [&] { return edit.hasFocus(); }));
                input.Key("Control_L", true);
                input.Type("v");
                input.Key("Control_L", false);
                for (const char* key : {"a", "b", "c"}) input.Type(key);
                EXPECT_TRUE(Wait(
                    "the box reading abc", [&] { return TextOf(edit) == "abc"; },
                    [&] { return "text \"" + TextOf(edit).toStdString() + "\""; }));
            }
            if (box.window != nullptr) box.window->close();
        }
        QGuiApplication::clipboard()->clear();
    }

    static QString TextOf(QWidget& box) {
        if (const auto* plain = qobject_cast<QPlainTextEdit*>(&box)) return plain->toPlainText();
        if (const auto* rich = qobject_cast<QTextEdit*>(&box)) return rich->toPlainText();
        return qobject_cast<QLineEdit*>(&box)->text();
    }
    static void SetText(QWidget& box, const QString& text) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(&box)) return plain->setPlainText(text);
        if (auto* rich = qobject_cast<QTextEdit*>(&box)) return rich->setPlainText(text);
        qobject_cast<QLineEdit*>(&box)->setText(text);
    }

    // The preview moved by the window manager as a person moves it: `move`
    // takes the preview's frame and the X input, and moves it there. The new
    // place is the user's: a click in the tree leaves the preview there,
    // 保存 writes it and the program started again shows the preview there.
    using WindowManagerMove = void (*)(const QRect& frame, testsupport::XInput& input);
    void RunWindowManagerMoveIsKept(WindowManagerMove move) {
        const testsupport::XSession& x = Session();
        testsupport::XInput input(x.Display());
        ASSERT_TRUE(input.Ready()) << input.Error();
        const std::string file = (Dir() / "工程.qm").string();
        const QPoint start(100, 120);
        StartWithProject(file, start);
        Select({0});
        ASSERT_TRUE(
            Wait("the preview at its screen's place", [&] { return FrameAt(*ui::Form2, start); }));
        ASSERT_NO_FATAL_FAILURE(move(*x.Frame(*ui::Form2), input));
        // The window manager reports the new place once the move has ended.
        std::optional<QRect> frame;
        ASSERT_TRUE(Wait(
            "the preview moved, in the X server and in the program alike",
            [&] {
                frame = x.Frame(*ui::Form2);
                return frame && frame->topLeft() != start &&
                       ui::Form2->frameGeometry().topLeft() == frame->topLeft();
            },
            [&] { return PreviewSeen(frame); }));
        ExpectKeptThroughClicksSaveAndRestart(file, frame->topLeft());
    }

    // The window manager's move to `moved` is the user's: the screen keeps
    // it, a click in the tree leaves the preview there, 保存 writes it and
    // the program started again shows the preview there.
    void ExpectKeptThroughClicksSaveAndRestart(const std::string& file, QPoint moved) {
        const testsupport::XSession& x = Session();
        WaitForTheWindowManager();
        EXPECT_EQ(PlaceOf(core::ProgramDocument()), moved) << "the screen keeps the move";

        for (const auto& path : {std::initializer_list<int>{0, 0}, {0}}) {
            Select(path);
            WaitForTheWindowManager();
            EXPECT_TRUE(FrameAt(*ui::Form2, moved)) << "after a click in the tree";
        }
        forms_->Main().menu.N4->trigger();  // 保存
        EXPECT_EQ(testsupport::SavedPlace(file), moved);

        StartAgain();
        EXPECT_EQ(PlaceOf(core::ProgramDocument()), moved) << "after a restart";
        EXPECT_TRUE(Wait(
            "the preview where the user left it after a restart",
            [&] { return FrameAt(*ui::Form2, moved); },
            [&] { return PreviewSeen(x.Frame(*ui::Form2)); }));
    }

    void RunAltDragIsKept() { RunWindowManagerMoveIsKept(&AltDrag); }
    void RunKeyboardMoveIsKept() { RunWindowManagerMoveIsKept(&KeyboardMove); }

    // A project whose screen stands off the desktop or at its edge: openbox
    // shows the preview moved onto the desktop. Clicks in the tree that
    // change nothing the preview shows leave it where it is shown, however
    // many; the window manager's move after them is the user's and kept.
    void RunOffDesktopMoveIsKept(WindowManagerMove move) {
        const testsupport::XSession& x = Session();
        testsupport::XInput input(x.Display());
        ASSERT_TRUE(input.Ready()) << input.Error();
        const std::string file = (Dir() / "工程.qm").string();
        const QRect desktop = x.WorkArea();
        const std::initializer_list<int> rows[] = {{0, 0}, {0}, {0, 0, 0}};
        const std::pair<QPoint, size_t> trials[] = {
            {{1900, 40}, 2}, {{-20, 40}, 3}, {{desktop.right() - 9, 40}, 3}};
        for (const auto& [place, clicks] : trials) {
            SCOPED_TRACE("a screen at " + std::to_string(place.x()) + ", " +
                         std::to_string(place.y()) + " after " + std::to_string(clicks) +
                         " clicks in the tree");
            StartWithProject(file, place);
            // The preview is mapped once more when the main window first
            // shows (so that it stays above it): it may be between the two.
            std::optional<QRect> shown;
            ASSERT_TRUE(Wait("the preview shown",
                             [&] { return (shown = x.Frame(*ui::Form2)).has_value(); }));
            for (size_t click = 0; click < clicks; ++click) {
                Select(rows[click]);
                WaitForTheWindowManager();
                EXPECT_TRUE(Wait(
                    "the preview where it was shown after click " + std::to_string(click + 1),
                    [&] { return FrameAt(*ui::Form2, shown->topLeft()); },
                    [&] { return PreviewSeen(x.Frame(*ui::Form2)); }));
            }
            ASSERT_NO_FATAL_FAILURE(move(*x.Frame(*ui::Form2), input));
            QRect frame;
            ASSERT_TRUE(WaitForTheMove(x, *shown, frame));
            ExpectKeptThroughClicksSaveAndRestart(file, frame.topLeft());
        }
    }

    // The project opened again while its screen stands beyond the desktop:
    // each load asks for the screen's place. openbox answers the first with
    // the place its clamp gives and leaves the next, which its clamp would
    // leave where the preview stands, without an answer. The requests are
    // given up in a short time; the user's move after that is kept.
    void RunMoveAfterUnansweredLoadsIsKept() {
        const testsupport::XSession& x = Session();
        testsupport::XInput input(x.Display());
        ASSERT_TRUE(input.Ready()) << input.Error();
        const std::string file = (Dir() / "工程.qm").string();
        StartWithProject(file, {1900, 40});
        ASSERT_TRUE(Wait("the preview shown", [&] { return x.Frame(*ui::Form2).has_value(); }));
        for (int load = 0; load < 2; ++load) {
            dialogs->fileAnswers = {{file}};
            dialogs->replies = {platform::Reply::Ok};
            forms_->Main().menu.N3->trigger();  // 打开
            WaitForTheWindowManager();
        }
        ASSERT_TRUE(Wait("the program's requests answered or given up",
                         [] { return !ui::Form2->AwaitsAnswers(); }));
        std::optional<QRect> shown;
        ASSERT_TRUE(
            Wait("the preview shown", [&] { return (shown = x.Frame(*ui::Form2)).has_value(); }));
        ASSERT_NO_FATAL_FAILURE(AltDrag(*shown, input));
        QRect frame;
        ASSERT_TRUE(WaitForTheMove(x, *shown, frame));
        ExpectKeptThroughClicksSaveAndRestart(file, frame.topLeft());
    }

    // Waits for the preview to stand away from `shown`, in the X server and
    // in the program alike, and gives its frame there.
    ::testing::AssertionResult WaitForTheMove(const testsupport::XSession& x, const QRect& shown,
                                              QRect& moved) {
        std::optional<QRect> frame;
        ::testing::AssertionResult result = Wait(
            "the preview moved, in the X server and in the program alike",
            [&] {
                frame = x.Frame(*ui::Form2);
                return frame && frame->topLeft() != shown.topLeft() &&
                       ui::Form2->frameGeometry().topLeft() == frame->topLeft();
            },
            [&] { return PreviewSeen(frame); });
        if (result) moved = *frame;
        return result;
    }

    void RunOffDesktopAltDragIsKept() { RunOffDesktopMoveIsKept(&AltDrag); }
    void RunOffDesktopKeyboardMoveIsKept() { RunOffDesktopMoveIsKept(&KeyboardMove); }

    // How far a move of the preview goes across the desktop: 150 pixels
    // towards its middle, and further when the preview would still reach
    // beyond its edge.
    static int Across(const QRect& frame) {
        const QRect desktop = Session().WorkArea();
        if (frame.center().x() <= desktop.center().x())
            return std::max(150, desktop.left() + 40 - frame.left());
        return std::min(-150, desktop.right() - 40 - frame.right());
    }

    // Alt held and the preview dragged by the window manager, as a person
    // drags: the pointer moves on until the preview follows it, and only
    // then is the button let go. The window manager reads the motions that
    // came while it was busy as one, and the motion that begins the drag
    // moves nothing yet; a release that comes before it has followed ends
    // the drag with the preview where it was.
    static void AltDrag(const QRect& frame, testsupport::XInput& input) {
        // Held where the preview shows on the desktop.
        const QRect desktop = Session().WorkArea();
        const QPoint grab(std::clamp(frame.left() + 40, desktop.left() + 5, desktop.right() - 5),
                          frame.top() + 30);
        const QPoint step(Across(frame) / 10, 9);
        input.MoveTo(grab);
        input.Key("Alt_L", true);
        input.Press();
        for (int times = 1; times <= 10; ++times) input.MoveTo(grab + step * times);
        int nudge = 0;  // a pixel to and fro: a motion to where the pointer is is none
        const ::testing::AssertionResult followed = Wait("the preview following the pointer", [&] {
            const std::optional<QRect> now = Session().Frame(*ui::Form2);
            if (now && now->topLeft() != frame.topLeft()) return true;
            nudge = 1 - nudge;
            input.MoveTo(grab + step * 10 + QPoint(nudge, 0));
            return false;
        });
        input.Release();
        input.Key("Alt_L", false);
        ASSERT_TRUE(followed);
    }

    // The window menu's 移动 by the keyboard: the arrow keys move the preview
    // and Return ends the move. Each key waits for the window manager to
    // show what the one before did, as a person looks before the next key:
    // a key that comes before the menu has taken the keyboard goes to the
    // preview instead.
    static void KeyboardMove(const QRect& frame, testsupport::XInput& input) {
        const testsupport::XSession& x = Session();
        const unsigned long preview = ui::Form2->winId();
        const std::optional<QPoint> bare = BareSpotOfPreview(frame.topLeft());
        ASSERT_TRUE(bare.has_value()) << "every spot of the preview holds a window's picture";
        input.Click(*bare);  // the preview takes the keyboard
        ASSERT_TRUE(Wait("the preview active", [&] { return x.Active() == preview; }));
        const std::vector<unsigned long> before = x.TopLevels();
        input.Key("Alt_L", true);
        input.Type("space");
        input.Key("Alt_L", false);
        unsigned long menu = 0;
        ASSERT_TRUE(Wait("the window menu open", [&] {
            for (const unsigned long window : x.TopLevels())
                if (std::find(before.begin(), before.end(), window) == before.end()) menu = window;
            return menu != 0;
        }));
        input.Type("m");  // 移动
        ASSERT_TRUE(Wait("the window menu closed for the move", [&] {
            const std::vector<unsigned long> now = x.TopLevels();
            return std::find(now.begin(), now.end(), menu) == now.end();
        }));
        const auto step = [&](const char* key, auto moved) {
            const QPoint from = x.Frame(*ui::Form2).value_or(frame).topLeft();
            input.Type(key);
            return Wait(std::string("the preview moved by ") + key, [&] {
                const std::optional<QRect> now = x.Frame(*ui::Form2);
                return now && moved(now->topLeft(), from);
            });
        };
        const int across = Across(frame) > 0 ? 1 : -1;
        const auto sideways = [across](QPoint now, QPoint from) {
            return (now.x() - from.x()) * across > 0;
        };
        const auto down = [](QPoint now, QPoint from) { return now.y() > from.y(); };
        for (int times = 0; times < 6; ++times)
            ASSERT_TRUE(step(across > 0 ? "Right" : "Left", sideways));
        for (int times = 0; times < 4; ++times) ASSERT_TRUE(step("Down", down));
        input.Type("Return");
    }

    // The preview's own drag, faster than the window system answers it:
    // each step of the pointer comes as the preview starts on the one
    // before, before the preview's move to it is done. The preview ends
    // under the pointer where it was grabbed, and the screen keeps that
    // place.
    void RunFastOwnDragFollowsThePointer() {
        const testsupport::XSession& x = Session();
        testsupport::XInput input(x.Display());
        ASSERT_TRUE(input.Ready()) << input.Error();
        const std::string file = (Dir() / "工程.qm").string();
        const QPoint start(500, 300);
        StartWithProject(file, start);
        Select({0});
        ASSERT_TRUE(
            Wait("the preview at its screen's place", [&] { return FrameAt(*ui::Form2, start); }));
        // Grabbed where no window's picture lies: a press on a picture drags
        // that window inside the preview.
        const std::optional<QPoint> bare = BareSpotOfPreview(start);
        ASSERT_TRUE(bare.has_value()) << "every spot of the preview holds a window's picture";
        const QPoint grab = *bare - start;
        const QPoint target(311, 407);
        std::vector<QPoint> steps;
        for (int step = 1; step <= 20; ++step)
            steps.push_back(start + grab + (target - start) * step / 20);
        input.MoveTo(start + grab);
        input.Press();
        DragAhead drag(input, steps);
        ui::Form2->installEventFilter(&drag);
        ASSERT_TRUE(Wait("the drag let go", [&] { return drag.Done(); }));
        WaitForTheWindowManager();
        EXPECT_TRUE(Wait(
            "the preview under the pointer where it was grabbed",
            [&] { return FrameAt(*ui::Form2, target); },
            [&] { return PreviewSeen(x.Frame(*ui::Form2)); }));
        EXPECT_EQ(PlaceOf(core::ProgramDocument()), target);
    }

  private:
    // Empties the focused box as a person does (select all, delete), then
    // types a .. h: a, b and c each right after the one before is shown, the
    // others once the window was drawn after them (`drawnSince` the count of
    // `renders` before the key; a box whose window is not drawn while typing
    // has neither).
    static void TypeWithPauses(testsupport::XInput& input, const std::function<QString()>& shown,
                               const std::function<bool(int)>& drawnSince = {},
                               const std::function<int()>& renders = {}) {
        const testsupport::XSession& x = Session();
        input.Key("Control_L", true);
        input.Type("a");
        input.Key("Control_L", false);
        input.Type("BackSpace");
        ASSERT_TRUE(x.WaitUntil([&] { return shown().isEmpty(); }))
            << "the box keeps \"" << shown().toStdString() << "\"";
        const char* keys[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
        QString typed;
        for (const char* key : keys) {
            SCOPED_TRACE(key);
            const int before = renders ? renders() : 0;
            input.Type(key);
            typed += key;
            ASSERT_TRUE(x.WaitUntil([&] { return shown().contains(key); }))
                << "the key never arrives; the box holds \"" << shown().toStdString() << "\"";
            if (typed.size() <= 3) continue;
            if (drawnSince) ASSERT_TRUE(x.WaitUntil([&] { return drawnSince(before); }));
            EXPECT_EQ(shown().toStdString(), typed.toStdString()) << "after the pause";
        }
    }

    static std::string RecordText(const core::DocumentNode& window) {
        const core::Neir& record = *window.Window();
        if (const auto* line = record.Content<core::DHWenb>())
            return render::MemoTextOf(line->stream);
        if (const auto* still = record.Content<core::JZWenb>())
            return render::MemoTextOf(still->stream);
        if (const auto* clock = record.Content<core::Shiz>()) return clock->gud;
        if (const auto* countdown = record.Content<core::Jis>()) return countdown->gud;
        return {};
    }

    // The main window activated as a click on it would, holding the keyboard.
    void ActivateMainWindow() {
        ui::TForm1& main = forms_->Main();
        main.raise();
        main.activateWindow();
        ASSERT_TRUE(Session().WaitUntil([&] { return Session().Active() == main.winId(); }));
        ASSERT_TRUE(Session().WaitUntil([&] { return main.isActiveWindow(); }));
    }

    // The session the outer test started: the environment names its display.
    static const testsupport::XSession& Session();

    // Until `condition` holds; a wait that gives up names `what` and says
    // where the keyboard was.
    template <class Condition>
    static ::testing::AssertionResult Wait(const std::string& what, Condition condition) {
        return testsupport::WaitFor(what, condition, [] { return Seen(); });
    }
    template <class Condition, class Told>
    static ::testing::AssertionResult Wait(const std::string& what, Condition condition,
                                           Told told) {
        return testsupport::WaitFor(what, condition, told);
    }
    // Where the X server and Qt have the keyboard.
    static std::string Seen() {
        return Session().ActiveText() + "; Qt's active window " +
               Described(QApplication::activeWindow()) + "; focus widget " +
               Described(QApplication::focusWidget()) + "; modal window " +
               Described(QApplication::activeModalWidget());
    }
    static std::string Described(const QWidget* widget) {
        if (widget == nullptr) return "none";
        std::string text = widget->metaObject()->className();
        if (!widget->objectName().isEmpty()) text += " " + widget->objectName().toStdString();
        const QWidget& window = *widget->window();
        text += " in \"" + window.windowTitle().toStdString() + "\" (0x" +
                QString::number(window.winId(), 16).toStdString() + ")";
        return text;
    }

    static QPoint PlaceOf(core::ProjectDocument& document) {
        if (document.ScreenCount() == 0) return {};
        const core::Scrn& screen = *document.Screen(0).Screen();
        return {screen.x, screen.y};
    }

    // The program started again with the project at `file` (a screen at
    // `place`, of `size`) as the last project; back once the preview is framed and
    // the window manager has placed it.
    void StartWithProject(const std::string& file, QPoint place, QSize size = {256, 96}) {
        forms_.reset();
        ResetProgramDocument();
        ASSERT_TRUE(testsupport::WriteProjectAt(file, place, size));
        std::ofstream(Config(), std::ios::binary) << file;
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
        const testsupport::XSession& x = Session();
        ASSERT_TRUE(Wait("the preview mapped and framed",
                         [&] { return x.Frame(*ui::Form2).has_value(); }));
        ASSERT_TRUE(Wait("the main window mapped and framed",
                         [&] { return x.Frame(forms_->Main()).has_value(); }));
        // The window manager has answered every request once it manages a
        // window mapped after them.
        QWidget handled;
        handled.setWindowTitle("handled");
        handled.resize(20, 20);
        handled.show();
        ASSERT_TRUE(Wait("a window mapped after the requests framed",
                         [&] { return x.Frame(handled).has_value(); }));
        for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    }

    // The program started again with the project it saved last.
    void StartAgain() {
        forms_.reset();
        ResetProgramDocument();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
        const testsupport::XSession& x = Session();
        ASSERT_TRUE(
            Wait("the preview mapped and framed", [&] { return x.Frame(*ui::Form2).has_value(); }));
        WaitForTheWindowManager();
    }

    // The window manager has answered every request once it manages a window
    // mapped after them.
    static void WaitForTheWindowManager() {
        QWidget handled;
        handled.setWindowTitle("handled");
        handled.resize(20, 20);
        handled.show();
        ASSERT_TRUE(Wait("a window mapped after the requests framed",
                         [&] { return Session().Frame(handled).has_value(); }));
        for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    }

    static bool FrameAt(const QWidget& window, QPoint topLeft) {
        const std::optional<QRect> frame = Session().Frame(window);
        return frame && frame->topLeft() == topLeft;
    }

    // A desktop point of the preview, its frame at `topLeft`, that no
    // window's picture covers: a press there starts the preview's own drag.
    static std::optional<QPoint> BareSpotOfPreview(QPoint topLeft) {
        const QWidget& preview = *ui::Form2;
        for (int y = preview.height() - 8; y >= 8; y -= 7)
            for (int x = preview.width() - 8; x >= 8; x -= 11)
                if (preview.childAt(x, y) == nullptr) return topLeft + QPoint(x, y);
        return std::nullopt;
    }

    // Where the X server, Qt and the project have the preview.
    static std::string PreviewSeen(const std::optional<QRect>& frame) {
        const QPoint place = PlaceOf(core::ProgramDocument());
        return "frame " + (frame ? Text(*frame) : std::string("not viewable")) +
               " in the X server, " + Text(ui::Form2->frameGeometry()) + " in Qt; screen at " +
               std::to_string(place.x()) + "," + std::to_string(place.y()) + "; " + Seen();
    }

    // A point of the main window that no other window covers.
    std::optional<QPoint> SpotOfMainWindowAlone() const {
        const testsupport::XSession& x = Session();
        const std::optional<QRect> main = x.Frame(forms_->Main());
        if (!main) return std::nullopt;
        std::vector<QRect> above;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &forms_->Main() && window->isVisible())
                if (const std::optional<QRect> frame = x.Frame(*window)) above.push_back(*frame);
        for (int y = main->top() + 60; y < main->bottom() - 10; y += 17)
            for (int x0 = main->left() + 10; x0 < main->right() - 10; x0 += 23) {
                const QPoint spot(x0, y);
                bool covered = false;
                for (const QRect& frame : above) covered = covered || frame.contains(spot);
                if (!covered) return spot;
            }
        return std::nullopt;
    }

    void Select(std::initializer_list<int> path) {
        const QModelIndex item = testsupport::TreeIndex(forms_->Main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        forms_->Main().tree.TreeView1.setCurrentIndex(item);
    }

    // A click on the main window as the window manager takes it: the main
    // window raised and activated. The window manager has handled both once
    // it manages a window mapped after them.
    void ClickMainWindow() {
        ui::TForm1& main = forms_->Main();
        main.raise();
        main.activateWindow();
        QWidget handled;
        handled.setWindowTitle("handled");
        handled.resize(20, 20);
        handled.show();
        const auto managed = [&] {
            for (const unsigned long id : Session().Stacking())
                if (id == static_cast<unsigned long>(handled.winId())) return true;
            return false;
        };
        ASSERT_TRUE(Wait("a window mapped after the click managed", managed));
    }

    void ExpectAboveAfterAClick(QWidget& window, const char* name) {
        const testsupport::XSession& x = Session();
        ui::TForm1& main = forms_->Main();
        ASSERT_TRUE(Wait(std::string(name) + " mapped and framed",
                         [&] { return x.Frame(window).has_value(); }));
        EXPECT_EQ(x.TransientFor(window), static_cast<unsigned long>(main.winId()))
            << name << " names the main window as its owner";
        ClickMainWindow();
        EXPECT_TRUE(x.Above(window, main)) << name << " stays above the clicked main window";
    }

    void ExpectFramedWithin(QWidget& window, const char* name, const QRect& screen) {
        const testsupport::XSession& x = Session();
        std::optional<QRect> frame;
        ASSERT_TRUE(Wait(std::string(name) + " mapped and framed",
                         [&] { return (frame = x.Frame(window)).has_value(); }));
        EXPECT_TRUE(Wait(
            std::string(name) + "'s frame within the work area " + Text(screen),
            [&] {
                frame = x.Frame(window);
                return frame && screen.contains(*frame);
            },
            [&] { return "frame " + (frame ? Text(*frame) : std::string("gone")); }));
    }

    std::unique_ptr<ui::Forms> forms_;
};

const testsupport::XSession& InsideSession::Session() {
    // The X tools pointed at the display this process runs on.
    static const testsupport::XSession session(qEnvironmentVariable("DISPLAY"));
    return session;
}

void RunAtScreenSize(QSize size, void (InsideSession::*check)() = &InsideSession::Run) {
    if (qEnvironmentVariableIsSet(kInsideVariable)) {
        testsupport::PrintUnbuffered();
        InsideSession inside;
        (inside.*check)();
        return;
    }
    if (const std::string missing = testsupport::XSession::Missing(); !missing.empty())
        GTEST_SKIP() << missing;
    testsupport::XSession session(size);
    ASSERT_TRUE(session.Ready()) << session.Error();
    ASSERT_EQ(session.WorkArea().size(), size);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInsideVariable, "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", session.Display());
    EXPECT_TRUE(testsupport::PassedAlone(testsupport::RunOwnProcess(
        testsupport::ThisTestProgram(), {testsupport::ThisCaseFilter()}, environment)));
}

TEST(WindowManager, At1920x1080EveryWindowOpensOnTheScreenAndThePreviewAboveTheMainWindow) {
    RunAtScreenSize({1920, 1080});
}

TEST(WindowManager, At1024x768EveryWindowOpensOnTheScreenAndThePreviewAboveTheMainWindow) {
    RunAtScreenSize({1024, 768});
}

TEST(WindowManager, At1920x1080EveryOwnedWindowStaysAboveTheClickedMainWindow) {
    RunAtScreenSize({1920, 1080}, &InsideSession::RunOwnedWindows);
}

TEST(WindowManager, At1024x768EveryOwnedWindowStaysAboveTheClickedMainWindow) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunOwnedWindows);
}

TEST(WindowManager, At1920x1080AClickOnTheLockedMainWindowLeavesTheKeyboardWithTheEditor) {
    RunAtScreenSize({1920, 1080}, &InsideSession::RunModalEditorKeepsTheKeyboard);
}

TEST(WindowManager, At1024x768AClickOnTheLockedMainWindowLeavesTheKeyboardWithTheEditor) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunModalEditorKeepsTheKeyboard);
}

TEST(WindowManager, At1024x768AProjectLoadedAtStartUpKeepsItsPlaceThroughASave) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunProjectPlaceSurvivesStartUp);
}

TEST(WindowManager, At1024x768AStartThatNamesKeptChangesIsNoEditAndKeepsThePlace) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunKeptChangesNamedAtStartUp);
}

TEST(WindowManager, At1024x768AScreenOffTheDesktopIsShownWhollyOnItAndKeepsItsPlace) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunOffDesktopShownWhole);
}

TEST(WindowManager, ANewTableRestoredFromMinimisedKeepsItsRows) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunRestoredTable);
}

TEST(WindowManager, KeysTypedWithPausesLandWhereTheCaretIs) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunTypingWithPauses);
}

TEST(WindowManager, APasteOfNoTextLeavesEveryFilteringEditorWorking) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunPasteOfNoText);
}

TEST(WindowManager, ThePreviewDraggedWithAltStaysWhereTheUserPutIt) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunAltDragIsKept);
}

TEST(WindowManager, ThePreviewMovedByTheWindowMenusKeysStaysWhereTheUserPutIt) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunKeyboardMoveIsKept);
}

TEST(WindowManager, ThePreviewOfAScreenOffTheDesktopStaysThroughTreeClicksAndKeepsAnAltDrag) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunOffDesktopAltDragIsKept);
}

TEST(WindowManager, ThePreviewOfAScreenOffTheDesktopStaysThroughTreeClicksAndKeepsAKeyboardMove) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunOffDesktopKeyboardMoveIsKept);
}

TEST(WindowManager, AMoveAfterLoadsOpenboxLeavesUnansweredIsKept) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunMoveAfterUnansweredLoadsIsKept);
}

TEST(WindowManager, AFastDragOfThePreviewEndsUnderThePointer) {
    RunAtScreenSize({1024, 768}, &InsideSession::RunFastOwnDragFollowsThePointer);
}

}  // namespace
