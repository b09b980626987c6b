/*
 * Finds and starts the 工具 menu's programs. ToolCommand takes the key's raw value from the settings
 * file's "tools" group and splits it into a program and its arguments. With no value, it takes the
 * first FallbackPrograms entry found on PATH. StartTool launches the result detached and shows one
 * message when nothing is found or the start fails.
 */
#include "ui/tool_programs.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/app_dir.h"
#include "platform/app_settings.h"
#include "platform/dialogs.h"
#include "platform/regular_file.h"

namespace ui {

QStringList FallbackPrograms(const std::string& key) {
    if (key == "notepad")
        return {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "leafpad"};
    if (key == "calculator")
        return {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
    if (key == "paint") return {"kolourpaint", "pinta", "mtpaint", "drawing", "gimp"};
    return {};
}

namespace {

// The raw value of `key` in the group "tools": the class library's INI reader
// would take the quotes that keep a program's path or an argument whole.
QString RawToolSetting(const std::string& key) {
    QFile file;
    // A non-empty result from OpenRegularFile means the file could not be opened; an empty setting
    // then leads to the fallbacks.
    if (!platform::OpenRegularFile(platform::SettingsFile().string(), file).empty()) return {};
    const QByteArray ini = file.readAll();
    return QString::fromStdString(platform::RawSettingIn(
        std::string_view(ini.constData(), static_cast<size_t>(ini.size())), "tools", key));
}

}  // namespace

QStringList ToolCommand(const std::string& key) {
    const QString set = RawToolSetting(key);
    // Double quotes group words: "/opt/my tool/ed" -n gives the program /opt/my tool/ed and the
    // argument -n.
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
    // Reached both when no command was found and when startDetached failed.
    platform::ShowMessage("无法启动工具程序：请在 vorlenta.ini 的 [tools] 中设置 " + key);
}

}  // namespace ui
