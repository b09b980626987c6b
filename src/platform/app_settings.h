#pragma once
// The program's own settings: SettingsFile(), an INI file the build puts
// beside the executable, which a user's own copy in the configuration folder
// replaces (app_dir.h). It holds what the program must not carry in its
// code (the settings-password codes), what differs per machine (tool
// programs, the serial port, the relay host) and the refused manufacturer
// range. A missing file or key reads as empty.
//
//   [tools]              notepad, calculator, paint, animation: a program and its arguments
//   [settings_password]  level1, level2: codes separated by commas
//   [link]               relay_host, serial_port, refused_manufacturers

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of `key` in `group`, trimmed; empty when the file or key is missing.
std::string AppSetting(const std::string& group, const std::string& key);

// A comma-separated value split into its trimmed, non-empty parts.
std::vector<std::string> AppSettingList(const std::string& group, const std::string& key);

// The value of `key` in `group` of the INI text `ini` exactly as written
// after "=", only trimmed: quotes and backslashes stay. The first line of the
// key in the group counts; empty when there is none.
std::string RawSettingIn(std::string_view ini, const std::string& group, const std::string& key);

// A program and its arguments, split as a shell would split plain words and
// quoted strings (no variables, no globbing: nothing is run through a shell).
std::vector<std::string> SplitCommandLine(const std::string& text);

}  // namespace platform
