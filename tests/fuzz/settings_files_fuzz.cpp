// Fuzz target of the readers of the program's two INI files, the input being
// the file. vorlenta.ini: every setting the program reads comes out trimmed,
// a list as its trimmed, non-empty parts; written again by the class
// library's writer (as `probe send` writes the relay), the file reads back the
// same values. The raw [tools] values come out trimmed on one line and read
// back from a line "key=value". led_config.ini: the project it names is its
// content up to a NUL (none for content above the file's bound), the file
// read gives the same, and a file written to name it reads back the same name.
#include <QSettings>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/document_limits.h"
#include "core/project_xml_file.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "platform/app_dir.h"
#include "platform/app_settings.h"

namespace {

using fuzzcheck::Check;

struct Setting {
    const char* group;
    const char* key;
};

constexpr Setting kSettings[] = {
    {"tools", "notepad"},   {"tools", "calculator"},         {"tools", "paint"},
    {"tools", "animation"}, {"settings_password", "level1"}, {"settings_password", "level2"},
    {"link", "relay_host"}, {"link", "serial_port"},         {"link", "refused_manufacturers"},
};

struct Values {
    std::vector<std::string> values;
    std::vector<std::vector<std::string>> lists;
    bool operator==(const Values&) const = default;
};

bool IsTrimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString() == text;
}

// Puts `bytes` in place as vorlenta.ini. Each file gets a time of its own:
// the class library keeps a file it read and reads it again only when its
// size or time changed.
void PlaceSettings(std::string_view bytes) {
    static const auto start = std::filesystem::file_time_type::clock::now();
    static int64_t files = 0;
    const auto path = fuzzfiles::WriteFile("vorlenta.ini", bytes);
    std::error_code ec;
    std::filesystem::last_write_time(path, start + std::chrono::seconds(++files), ec);
    Check(!ec);
}

Values ReadSettings() {
    Values read;
    for (const Setting& s : kSettings) {
        const std::string value = platform::AppSetting(s.group, s.key);
        Check(IsTrimmed(value));
        const std::vector<std::string> list = platform::AppSettingList(s.group, s.key);
        for (const std::string& part : list)
            Check(!part.empty() && IsTrimmed(part) && part.find(',') == std::string::npos);
        read.values.push_back(value);
        read.lists.push_back(list);
    }
    return read;
}

// The values written by the class library's INI writer into a new file; its bytes.
std::string WrittenSettings(const Values& values) {
    static int64_t files = 0;
    const auto path = fuzzfiles::Folder() / ("written-" + std::to_string(++files) + ".ini");
    {
        QSettings writer(QString::fromStdString(path.string()), QSettings::IniFormat);
        for (size_t n = 0; n < std::size(kSettings); ++n)
            writer.setValue(
                QString::fromStdString(std::string(kSettings[n].group) + "/" + kSettings[n].key),
                QString::fromStdString(values.values[n]));
        writer.sync();
        Check(writer.status() == QSettings::NoError);
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return bytes;
}

void CheckVorlentaIni(std::string_view bytes) {
    PlaceSettings(bytes);
    const Values read = ReadSettings();
    PlaceSettings(WrittenSettings(read));
    Check(ReadSettings() == read);
}

void CheckRawTools(std::string_view bytes) {
    for (const char* key : {"notepad", "calculator", "paint", "animation"}) {
        const std::string value = platform::RawSettingIn(bytes, "tools", key);
        Check(IsTrimmed(value) && value.find('\n') == std::string::npos);
        const std::string line = std::string("[tools]\n") + key + "=" + value + "\n";
        Check(platform::RawSettingIn(line, "tools", key) == value);
    }
}

void CheckLedConfig(std::string_view bytes) {
    const std::string project = core::LastProjectIn(fuzzfiles::ByteArray(bytes));
    const bool withinBound = static_cast<int64_t>(bytes.size()) <= core::kMaxLedConfigBytes;
    Check(project == (withinBound ? bytes.substr(0, bytes.find('\0')) : std::string_view()));
    Check(core::ReadLastProject(fuzzfiles::WriteFile("led_config.ini", bytes)) == project);
    const auto written = fuzzfiles::Folder() / "written_led_config.ini";
    Check(core::WriteLastProject(written.string(), project).ok());
    Check(core::ReadLastProject(written) == project);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfiles::EnsureApplication();
    static const bool pointed = [] {
        platform::SetAppDirForTesting(fuzzfiles::Folder());
        return true;
    }();
    (void)pointed;
    const std::string_view bytes = fuzzfiles::Bytes(data, size);
    CheckVorlentaIni(bytes);
    CheckRawTools(bytes);
    CheckLedConfig(bytes);
    return 0;
}
