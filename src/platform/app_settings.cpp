/*
 * Reads values from the program's INI file through QSettings, opening the file afresh for each
 * value. It also offers two text helpers: RawSettingIn scans INI text line by line, without
 * QSettings' unquoting, and SplitCommandLine splits a command into words with shell-like quoting.
 */
#include "platform/app_settings.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include "platform/app_dir.h"

namespace platform {

namespace {

QString RawValue(const std::string& group, const std::string& key) {
    const QString path = QString::fromStdString((SettingsFile()).string());
    // A new QSettings on each call reads the file as it is now; a missing file or key gives an
    // invalid value, which reads as empty.
    QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(QString::fromStdString(group + "/" + key));
    // An unquoted value with commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',');
    return value.toString();
}

}  // namespace

std::string AppSetting(const std::string& group, const std::string& key) {
    return RawValue(group, key).trimmed().toStdString();
}

std::vector<std::string> AppSettingList(const std::string& group, const std::string& key) {
    std::vector<std::string> parts;
    // Example: "a, ,b" splits into "a", " " and "b"; the blank part is dropped, giving {"a", "b"}.
    for (const QString& part : RawValue(group, key).split(',')) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty()) parts.push_back(trimmed.toStdString());
    }
    return parts;
}

std::string RawSettingIn(std::string_view ini, const std::string& group, const std::string& key) {
    const QString header = QString::fromStdString("[" + group + "]");
    const QString name = QString::fromStdString(key);
    bool inGroup = false;
    for (const QByteArray& raw :
         QByteArray(ini.data(), static_cast<qsizetype>(ini.size())).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            // Any section header ends the previous group, and keys above the first header never
            // match.
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // equals > 0 skips lines with no "=" or an empty name; the first matching line returns at
        // once.
        if (inGroup && equals > 0 && line.left(equals).trimmed() == name)
            return line.mid(equals + 1).trimmed().toStdString();
    }
    return {};
}

std::vector<std::string> SplitCommandLine(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (c == '\\' && quote == '"' && i + 1 < text.size()) {
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == '"' || c == '\'') {
            // An opening quote alone marks a word, so "" yields one empty word.
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace platform
