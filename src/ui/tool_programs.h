#pragma once
// The desktop programs of the 工具 menu: the program set in the settings file
// SettingsFile() ("vorlenta.ini") (group "tools": "notepad", "calculator", "paint";
// a program and its arguments, started without a shell), else the first
// common desktop program of its kind found on PATH. Started detached.

#include <QString>
#include <QStringList>
#include <string>

namespace ui {

// The programs tried on PATH for a key, in order.
QStringList FallbackPrograms(const std::string& key);

// The command line for a key: the program first, then its arguments; empty
// when none is set and none found.
QStringList ToolCommand(const std::string& key);

// Starts the program of `key` detached; a message naming the key when none
// is found or it fails to start.
void StartTool(const std::string& key);

}  // namespace ui
