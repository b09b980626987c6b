// The editors that feed a text layout take what the user brings in (pasted,
// dropped, typed, committed by an input method) without the characters the
// layout cannot shape, as text read from a file: the frame marks U+FDD0 and
// U+FDD1 never become line breaks, the object mark never an object. A paste
// of a clipboard that holds no text (nothing, a picture, a format no editor
// reads) brings nothing in and leaves the editor working.
#include "ui/shapeable_input.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <functional>
#include <memory>

#include "app_support.h"
#include "clipboards_without_text.h"

namespace {

QString Marked() {
    return QString::fromUtf8("前") + QChar(0xFDD0) + QString::fromUtf8("后") + QChar(0xFDD1) +
           QChar(0xFFFC);
}

const QString kKept = QString::fromUtf8("前后");

// One editor as the program makes it: how it is made and how its text reads.
struct Editor {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<QString(QWidget&)> text;
    bool takesHtml = false;  // a paste of HTML brings its text in
};

template <class Edit>
QString PlainText(QWidget& widget) {
    return static_cast<Edit&>(widget).toPlainText();
}

std::vector<Editor> Editors() {
    return {
        {"plain text memo", [] { return std::make_unique<ui::ShapeablePlainTextEdit>(); },
         PlainText<QPlainTextEdit>},
        {"rich text editor",
         [] {
             auto edit = std::make_unique<ui::ShapeableTextEdit>();
             edit->setAcceptRichText(true);
             return edit;
         },
         PlainText<QTextEdit>, true},
        {"line edit",
         [] {
             auto edit = std::make_unique<QLineEdit>();
             ui::KeepShapeable(*edit);
             return edit;
         },
         [](QWidget& widget) { return static_cast<QLineEdit&>(widget).text(); }},
    };
}

// How the text gets in.
struct Entry {
    const char* name;
    std::function<void(QWidget&)> bring;
};

void Paste(QWidget& widget) {
    if (auto* line = qobject_cast<QLineEdit*>(&widget)) return line->paste();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget)) return plain->paste();
    qobject_cast<QTextEdit*>(&widget)->paste();
}

std::vector<Entry> Entries() {
    return {
        {"pasted as plain text",
         [](QWidget& widget) {
             QGuiApplication::clipboard()->setText(Marked());
             Paste(widget);
         }},
        {"pasted as HTML",
         [](QWidget& widget) {
             auto data = std::make_unique<QMimeData>();
             data->setHtml("<p>" + Marked() + "</p>");
             data->setText(Marked());
             QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
             Paste(widget);
         }},
        {"typed",
         [](QWidget& widget) {
             for (const QChar c : Marked()) {
                 QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                 QCoreApplication::sendEvent(&widget, &press);
             }
         }},
        {"committed by an input method",
         [](QWidget& widget) {
             QInputMethodEvent commit;
             commit.setCommitString(Marked());
             QCoreApplication::sendEvent(&widget, &commit);
         }},
    };
}

TEST(ShapeableInput, EveryWayInDropsWhatTheLayoutCannotShape) {
    testsupport::EnsureApp();
    for (const Editor& editor : Editors()) {
        for (const Entry& entry : Entries()) {
            SCOPED_TRACE(std::string(editor.name) + ", " + entry.name);
            const std::unique_ptr<QWidget> widget = editor.make();
            widget->show();
            widget->setFocus();
            entry.bring(*widget);
            EXPECT_EQ(editor.text(*widget), kKept);
        }
    }
    QGuiApplication::clipboard()->clear();
}

// Other characters, line breaks and what is not text pass unchanged.
TEST(ShapeableInput, MimeDataKeepsEverythingElse) {
    testsupport::EnsureApp();
    QMimeData source;
    source.setText(QString::fromUtf8("第一行\n第二行") + QChar(0xFDD1));
    source.setData("application/x-vorlenta-other", QByteArray("\xEF\xB7\x90", 3));
    source.setData("application/x-qrichtext", QByteArray("a\xEF\xB7\x90"
                                                         "b"));
    const std::unique_ptr<QMimeData> kept = ui::ShapeableMimeData(source);
    EXPECT_EQ(kept->text(), QString::fromUtf8("第一行\n第二行"));
    EXPECT_EQ(kept->data("application/x-vorlenta-other"), QByteArray("\xEF\xB7\x90", 3));
    EXPECT_EQ(kept->data("application/x-qrichtext"), QByteArray("ab"));
    EXPECT_FALSE(kept->hasHtml());

    QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(ui::ShapeableKeyEvent(plain), nullptr)
        << "a key with nothing to drop is taken as it is";
}

// What a memo of a sign's text keeps, character by character.
TEST(ShapeableInput, ASignMemoKeepsWhatTheSignCanShow) {
    const struct {
        const char* name;
        QString text;
        QString kept;
    } cases[] = {
        {"control characters",
         QString("a") + QChar(0) + "\x01\x07\x0b\x0c\x1b\x7f" + QChar(0x85) + "b", "ab"},
        {"line breaks and tabs", "a\r\nb\nc\rd\te", "a\r\nb\nc\rd\te"},
        {"embeddings, overrides, isolates and their pops",
         QString::fromUtf8("J\u202AK\u202BL\u202Co\u202Dk\u202E!\u2066.\u2067,\u2068;\u2069"),
         "JKLok!.,;"},
        {"right-to-left letters, direction marks, joiners",
         QString::fromUtf8("\u05E9\u05DC\u200E\u200F\u200D\u200C\u00AD"),
         QString::fromUtf8("\u05E9\u05DC\u200E\u200F\u200D\u200C\u00AD")},
        {"what the layout cannot shape", Marked(), kKept},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::SignMemoText(c.text), c.kept) << c.name;
}

using testsupport::Clipboard;
using testsupport::ClipboardsWithoutText;

// Ctrl+V with whatever the clipboard holds leaves the editor working: the
// keys typed after it are its text.
TEST(ShapeableInput, APasteOfNoTextLeavesTheEditorWorking) {
    testsupport::EnsureApp();
    for (const Editor& editor : Editors()) {
        for (const Clipboard& clipboard : ClipboardsWithoutText()) {
            SCOPED_TRACE(std::string(editor.name) + ", clipboard " + clipboard.name);
            const std::unique_ptr<QWidget> widget = editor.make();
            widget->show();
            widget->setFocus();
            clipboard.fill();
            QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
            QTest::keyClicks(widget.get(), "abc");
            EXPECT_EQ(editor.text(*widget),
                      (editor.takesHtml ? clipboard.html : QString()) + "abc");
        }
    }
    QGuiApplication::clipboard()->clear();
}

}  // namespace
