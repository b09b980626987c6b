#pragma once
// What the clipboard may hold besides text when the user pastes, for the
// tests of the editors that filter what they take.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

struct Clipboard {
    const char* name;
    std::function<void()> fill;
    QString html = {};  // the text an editor that takes HTML brings in
};

inline std::vector<Clipboard> ClipboardsWithoutText() {
    const auto put = [](std::function<void(QMimeData&)> fill) {
        auto data = std::make_unique<QMimeData>();
        fill(*data);
        QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
    };
    return {
        {"emptied", [] { QGuiApplication::clipboard()->clear(); }},
        {"data of no format", [put] { put([](QMimeData&) {}); }},
        {"a picture alone",
         [] {
             QImage picture(8, 8, QImage::Format_RGB32);
             picture.fill(Qt::red);
             QGuiApplication::clipboard()->setImage(picture);
         }},
        {"HTML alone", [put] { put([](QMimeData& data) { data.setHtml("<b>前</b>"); }); },
         QString::fromUtf8("前")},
        {"a format no editor reads",
         [put] { put([](QMimeData& data) { data.setData("application/x-other", "前"); }); }},
    };
}

}  // namespace testsupport
