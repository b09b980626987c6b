#include "ui/tool_programs.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include "platform/app_dir.h"
#include "platform/dialogs.h"

namespace ui {

QStringList FallbackPrograms(const std::string& key) {
    if (key == "notepad")
        return {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "leafpad"};
    if (key == "calculator")
        return {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
    if (key == "paint") return {"kolourpaint", "pinta", "mtpaint", "drawing", "gimp"};
    return {};
}

QStringList ToolCommand(const std::string& key) {
    const QString file = QString::fromStdString((platform::AppDir() / "vorlenta.ini").string());
    QSettings settings(file, QSettings::IniFormat);
    const QString set = settings.value("tools/" + QString::fromStdString(key)).toString().trimmed();
    if (!set.isEmpty()) return QProcess::splitCommand(set);
    for (const QString& program : FallbackPrograms(key))
        if (!QStandardPaths::findExecutable(program).isEmpty()) return {program};
    return {};
}

void StartTool(const std::string& key) {
    QStringList command = ToolCommand(key);
    if (!command.isEmpty()) {
        const QString program = command.takeFirst();
        if (QProcess::startDetached(program, command)) return;
    }
    platform::ShowMessage("无法启动工具程序：请在 vorlenta.ini 的 [tools] 中设置 " + key);
}

}  // namespace ui
