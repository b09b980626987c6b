// Probe commands for the offline data taken to a card by hand (U-disk copy,
// raw SD write, the clock file), the serial monitor and the developer SRAM
// test.
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "card_link_args.h"
#include "commands.h"
#include "compile/standard_hooks.h"
#include "compile/whole_build.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "encode/card_settings.h"
#include "link/card_export.h"
#include "link/developer_tests.h"
#include "link/rv_comm_device.h"
#include "offline_file_build.h"
#include "platform/app_dir.h"
#include "platform/removable_media.h"

namespace probe {

namespace {

// Options with values (some repeatable), flags, and positional words.
struct Options {
    // Plain words, in the order they were given.
    std::vector<std::string> positional;
    // Each option's values in the order given. A repeated option keeps every value, and a counted
    // option adds all of its values each time it appears.
    std::map<std::string, std::vector<std::string>> values;
    std::map<std::string, bool> flags;
    // Becomes false on an unknown "--" word or on an option that runs out of values.
    bool valid = true;

    // Returns the last value given, so a repeated single-value option acts as if only the final
    // one were given. It returns nullopt when the option never appeared.
    std::optional<std::string> Value(const std::string& name) const {
        const auto it = values.find(name);
        if (it == values.end() || it->second.empty()) return std::nullopt;
        return it->second.back();
    }
};

// names: options taking one value; counted: an option taking `count` values.
Options ParseOptions(const Args& args, const std::vector<std::string>& names,
                     const std::vector<std::string>& flagNames,
                     const std::map<std::string, size_t>& counted = {}) {
    // Each word is matched against flags first, then single-value names, then counted options. An
    // unknown "--" word marks the result invalid but parsing goes on, while a missing value stops
    // parsing at once.
    Options out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(flagNames.begin(), flagNames.end(), a) != flagNames.end()) {
            out.flags[a] = true;
        } else if (std::find(names.begin(), names.end(), a) != names.end()) {
            // The comma operator sets valid to false and then returns the partial result.
            if (i + 1 >= args.size()) return out.valid = false, out;
            out.values[a].push_back(args[++i]);
        } else if (const auto it = counted.find(a); it != counted.end()) {
            // The option at index i needs `count` more words: with --texts at i = 0 and count 7,
            // the check 0 + 7 >= size fails, so the call goes through, only when size is at least
            // 8.
            if (i + it->second >= args.size()) return out.valid = false, out;
            for (size_t k = 0; k < it->second; ++k) out.values[a].push_back(args[++i]);
        } else if (a.rfind("--", 0) == 0) {
            out.valid = false;
        } else {
            out.positional.push_back(a);
        }
    }
    return out;
}

// Without --at the current time is used. Given text must match "yyyy-MM-dd hh:mm:ss" exactly;
// anything else gives nullopt, which callers turn into a usage error.
std::optional<QDateTime> TimeOption(const Options& options) {
    const auto text = options.Value("--at");
    if (!text) return QDateTime::currentDateTime();
    const QDateTime at =
        QDateTime::fromString(QString::fromStdString(*text), "yyyy-MM-dd hh:mm:ss");
    if (!at.isValid()) return std::nullopt;
    return at;
}

// The screen number defaults to "0". Non-numeric or negative text gives nullopt.
std::optional<int> ScreenOption(const Options& options) {
    bool ok = false;
    const int screen = QString::fromStdString(options.Value("--screen").value_or("0")).toInt(&ok);
    if (!ok || screen < 0) return std::nullopt;
    return screen;
}

// The project is read into the shared program document, so the build that follows, and anything
// reading that document later, sees this project. A failure returns no data, 0 sectors and the
// message.
Built BuildScreenFile(const std::string& project, int screenIndex, const QDateTime& at) {
    core::ProjectDocument& tree = core::ProgramDocument();
    if (const auto error = ReadAnyProject(project, tree); !error.ok())
        return {{}, 0, error.failure().message};
    if (static_cast<size_t>(screenIndex) >= tree.ScreenCount()) return {{}, 0, "没有这个显示屏"};
    return BuildScreenNodeFile(tree.Screen(static_cast<size_t>(screenIndex)), screenIndex, at);
}

// Spaces anywhere are dropped before pairing, so "0A 1b" gives 0x0A, 0x1B. An odd digit count or a
// pair that does not parse as hex gives nullopt, and empty text gives an empty vector.
std::optional<std::vector<uint8_t>> HexBytes(const std::string& text) {
    std::string digits;
    for (const char c : text)
        if (c != ' ') digits += c;
    if (digits.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < digits.size(); i += 2) {
        bool ok = false;
        const int value = QString::fromStdString(digits.substr(i, 2)).toInt(&ok, 16);
        if (!ok) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

}  // namespace

// The node is made the document's current screen before the build runs. The output directories are
// created with errors ignored, so any failure there surfaces in the build instead. The content
// hooks and the play-once step are given the fixed time `at`, so time-dependent content uses that
// moment rather than the clock.
Built BuildScreenNodeFile(core::DocumentNode& screenNode, int screenIndex, const QDateTime& at) {
    Built built;
    core::ProgramDocument().SetCurrentScreenFromNode(&screenNode);
    built.file = encode::OfflineDataFilePath(screenIndex);
    std::error_code ignored;
    std::filesystem::create_directories(built.file.parent_path(), ignored);
    compile::BuildOptions options;
    options.hooks = compile::StandardContentHooks([at] { return at; });
    options.gifFolder = platform::DataDir() / "gif";
    const auto result = compile::CheckAndBuildOfflineFile(
        screenNode, [&] { return compile::FileTarget(built.file); }, std::move(options),
        compile::StandardPlayScreenOnce(at));
    // Any end other than Done is an error. When the build gives no message of its own, the stopped
    // message is used.
    if (result.state != compile::OfflineBuild::State::Done)
        built.error = result.error.empty() ? std::string(compile::kStoppedMessage) : result.error;
    // A warning is shown on stderr but does not fail the build.
    if (!result.warning.empty()) std::fprintf(stderr, "%s\n", result.warning.c_str());
    built.sectors = result.sectors;
    built.data = result.file;
    // The global file name is set on every call, including one whose build failed.
    core::OfflineFileName = built.file.string();
    return built;
}

// export time DIR (--at TIME | --texts Y M D h m s W)
int ExportTimeCommand(const Args& args) {
    const char* usage = "export time DIR (--at TIME | --texts Y M D h m s W)";
    // --texts is a counted option that takes seven words; --at takes one.
    const Options options = ParseOptions(args, {"--at"}, {}, {{"--texts", 7}});
    const bool byTexts = options.values.count("--texts") > 0;
    // byTexts equal to the presence of --at means both options or neither were given, and either
    // case is a usage error.
    if (!options.valid || options.positional.size() != 1 ||
        byTexts == options.Value("--at").has_value())
        return Usage(usage);
    cardlink::ClockTexts texts;
    if (byTexts) {
        const auto& given = options.values.at("--texts");
        // Repeating --texts adds seven more values each time, so two uses give 14 and are rejected
        // here.
        if (given.size() != 7) return Usage(usage);
        std::copy(given.begin(), given.end(), texts.begin());
    } else {
        const auto at = TimeOption(options);
        if (!at) return Usage(usage);
        texts = cardlink::ClockTextsOf(*at);
    }
    const std::string text = cardlink::TimeFileText(texts);
    // The file is written into DIR. The path printed below joins DIR with kTimeFileName, which is
    // the name this command reports.
    const cardlink::ExportResult result = cardlink::WriteTimeFile(options.positional[0], text);
    if (!result.ok) return PrintError(result.message);
    if (!result.warning.empty()) std::fprintf(stderr, "%s\n", result.warning.c_str());
    Print({{"file",
            QDir(QString::fromStdString(options.positional[0])).filePath(cardlink::kTimeFileName)},
           {"text", QString::fromStdString(text)}});
    return 0;
}

// export udisk PROJECT DIR [--screen S] [--at TIME] [--work DIR]
int ExportUdiskCommand(const Args& args) {
    const Options options = ParseOptions(args, {"--screen", "--at", "--work"}, {});
    const auto at = TimeOption(options);
    const auto screen = ScreenOption(options);
    if (!options.valid || options.positional.size() != 2 || !at || !screen)
        return Usage("export udisk PROJECT DIR [--screen S] [--at TIME] [--work DIR]");
    // The work folder object is kept alive until the command returns.
    const WorkFolder work(options.Value("--work").value_or(""));
    const Built built = BuildScreenFile(options.positional[0], *screen, *at);
    if (!built.error.empty()) return PrintError(built.error);
    const cardlink::ExportResult copied =
        cardlink::CopyToUdisk({built.data, built.file.string()}, options.positional[1]);
    if (!copied.ok) return PrintError(copied.message);
    if (!copied.warning.empty()) std::fprintf(stderr, "%s\n", copied.warning.c_str());
    Print({{"file",
            QDir(QString::fromStdString(options.positional[1])).filePath(cardlink::kUdiskFileName)},
           {"sectors", static_cast<qint64>(copied.sectors)}});
    return 0;
}

// export sd PROJECT TARGET [--screen S] [--at TIME] [--image] [--work DIR]
int ExportSdCommand(const Args& args) {
    const Options options = ParseOptions(args, {"--screen", "--at", "--work"}, {"--image"});
    const auto at = TimeOption(options);
    const auto screen = ScreenOption(options);
    if (!options.valid || options.positional.size() != 2 || !at || !screen)
        return Usage("export sd PROJECT TARGET [--screen S] [--at TIME] [--image] [--work DIR]");
    const std::string target = options.positional[1];
    const bool image = options.flags.count("--image") > 0;
    // A device is checked before anything is built or written.
    if (!image && !cardlink::IsRawWriteTarget(
                      target, platform::UnmountedRemovableDisks(platform::MountedVolumes())))
        return PrintError(cardlink::kNotRawWriteTarget);
    const WorkFolder work(options.Value("--work").value_or(""));
    const Built built = BuildScreenFile(options.positional[0], *screen, *at);
    if (!built.error.empty()) return PrintError(built.error);
    const cardlink::ExportResult written =
        cardlink::WriteCardImage({built.data, built.file.string()}, target, image);
    if (!written.ok) return PrintError(written.message);
    Print({{"target", QString::fromStdString(target)},
           {"sectors", static_cast<qint64>(written.sectors)}});
    return 0;
}

// serial monitor --port DEV [--send HEX ...] [--listen MS]
int SerialMonitorCommand(const Args& args) {
    const char* usage = "serial monitor --port DEV [--send HEX ...] [--listen MS]";
    const Options options = ParseOptions(args, {"--port", "--send", "--listen"}, {});
    bool ok = true;
    // --listen defaults to 1000 ms. toInt overwrites ok, and a negative value is rejected with the
    // rest below.
    const int listen =
        QString::fromStdString(options.Value("--listen").value_or("1000")).toInt(&ok);
    if (!options.valid || !options.positional.empty() || !options.Value("--port") || !ok ||
        listen < 0)
        return Usage(usage);
    std::vector<std::vector<uint8_t>> payloads;
    // Every --send value is parsed before the port is opened, so one bad hex string stops the
    // command with nothing sent.
    if (options.values.count("--send"))
        for (const std::string& hex : options.values.at("--send")) {
            auto bytes = HexBytes(hex);
            if (!bytes) return Usage(usage);
            payloads.push_back(std::move(*bytes));
        }
    cardlink::TRvCommDevice device;
    device.SetPortName(*options.Value("--port"));
    std::string failure;
    // SetUpSerialLink reports a failure through the first callback, which stores the message in
    // failure for PrintError.
    if (!cardlink::SetUpSerialLink(device, {[&](const std::string& m) { failure = m; }, {}}))
        return PrintError(failure);
    // A record is a 4-byte length followed by kMonitorPackageSize bytes. It is reused for every
    // payload, so only the first `length` bytes after the prefix come from the current one.
    std::vector<uint8_t> record(4 + cardlink::kMonitorPackageSize);
    for (const auto& payload : payloads) {
        // A payload longer than one package is cut down to kMonitorPackageSize bytes.
        const auto length =
            static_cast<uint32_t>(std::min<size_t>(payload.size(), cardlink::kMonitorPackageSize));
        // The length is stored low byte first: 300 becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            record[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        std::copy_n(payload.begin(), length, record.begin() + 4);
        if (!device.WritePackage(record)) return PrintError("RvCommDevice1: 发送队列已满");
    }
    QJsonArray lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(listen);
    // do-while polls at least once even with --listen 0, so lines already waiting are still
    // collected.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // Timer7
        for (const std::string& line : cardlink::TakeMonitorLines(device))
            lines.append(QString::fromStdString(line));
    } while (std::chrono::steady_clock::now() < end);
    Print({{"lines", lines}});
    return 0;
}

// dev sram-test PROJECT N --picture FILE (--udp HOST:PORT | --adapter DEV)
int DevSramTestCommand(const Args& raw) {
    const char* usage = "dev sram-test PROJECT N --picture FILE (--udp HOST:PORT | --adapter DEV)";
    Args rest;
    std::optional<std::string> picturePath;
    // --picture is taken out before ParseCardArgs sees the words, and the last one given wins. A
    // --picture with no value after it stays in rest for ParseCardArgs to judge.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == "--picture" && i + 1 < raw.size())
            picturePath = raw[++i];
        else
            rest.push_back(raw[i]);
    }
    const CardArgs args = ParseCardArgs(rest);
    // Exactly one way to the card is accepted: --udp, or a single --adapter.
    if (!args.valid || args.positional.size() != 2 || !picturePath || args.adapters.size() > 1 ||
        (!args.udp && args.adapters.empty()))
        return Usage(usage);
    const auto loaded = LoadScreen(args.positional[0], args.positional[1]);
    if (!loaded->screen) return PrintError(loaded->error);
    // Prints ok, message and blocks, adds error when the test failed, and maps ok to exit code 0
    // or 1.
    const auto finish = [](const cardlink::SramTestResult& r) {
        QJsonObject out{
            {"ok", r.ok}, {"message", QString::fromStdString(r.message)}, {"blocks", r.blocks}};
        if (!r.ok) out["error"] = QString::fromStdString(r.message);
        Print(out);
        return r.ok ? 0 : 1;
    };
    // A screen with an empty BD is reported before the picture is read or any link is opened.
    if (loaded->screen->BD.empty()) return finish({false, "显示屏没有绑定控制卡,请先绑定!", 0});
    const auto read = core::ReadValidPicture(*picturePath);
    if (!read.ok()) return finish({false, read.failure().message, 0});
    const QImage& picture = read.value();
    auto opened = OpenFor(args, *loaded->screen, cardlink::RawExchange::SramTest, false);
    if (!opened->link) return finish({false, opened->error, 0});
    return finish(
        cardlink::RunSramTest(*opened->link, opened->frame, loaded->screen->connected, picture));
}

}  // namespace probe
