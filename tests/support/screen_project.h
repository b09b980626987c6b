/*
 * Builds a project file for the link tests by copying the first screen element of the bound
 * fixture once per ProjectScreen and rewriting its attributes. The copies replace everything from
 * that element up to the closing root tag, and the fixture's text before and after that span is
 * kept.
 */
#pragma once
// A project file of screens for the link tests: each screen a copy of the
// bound fixture screen with its own name, model, mode, scan and size.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <string>
#include <vector>

namespace testsupport {

struct ProjectScreen {
    QString name;
    QString mode;
    QString model = "QM-E";
    QString scan = "16扫";
    int w = 64;
    int h = 16;
    QString link = "IP";
    QString password = "888888";
};

inline bool WriteScreenProject(const QString& path, const std::vector<ProjectScreen>& screens) {
    QFile fixture(VORLENTA_FIXTURES "/cards/bound_screen.qm");
    if (!fixture.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(fixture.readAll());
    const auto start = text.indexOf("  <显示屏 ");
    // Adds the closing tag's length so the slice runs from the start of the screen element through
    // its closing tag, covering exactly one screen.
    const auto end = text.indexOf("</显示屏>", start) + QString("</显示屏>").size();
    const QString first = text.mid(start, end - start);
    QString body;
    for (const ProjectScreen& s : screens) {
        QString screen = first;
        const auto set = [&screen](const QString& key, const QString& value) {
            // The leading space and the trailing =" make the pattern match a whole attribute name,
            // so "TS" never matches inside "TSMM". Every match in the copy is replaced.
            screen.replace(QRegularExpression(" " + key + "=\"[^\"]*\""),
                           " " + key + "=\"" + value + "\"");
        };
        set("Name", s.name);
        set("MS", s.mode);
        set("Type", s.model);
        set("SM", s.scan);
        set("w", QString::number(s.w));
        set("h", QString::number(s.h));
        set("TS", s.link);
        set("TSMM", s.password);
        set("IP", "127.0.0.1");
        body += screen + "\n";
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write((text.left(start) + body + text.mid(text.indexOf("</Halvorin数据文件>"))).toUtf8());
    return true;
}

}  // namespace testsupport
