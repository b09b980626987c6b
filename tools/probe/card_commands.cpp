// Probe commands for the window's card commands: discovery, settings read and
// write, clock setting and the maintenance commands, over UDP to a card on
// loopback, raw Ethernet through a named adapter, or the screen's own adapter.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "card_link_args.h"
#include "commands.h"
#include "core/mac_text.h"
#include "core/project_document.h"
#include "core/records_json.h"
#include "encode/card_settings.h"
#include "link/card_command_link.h"
#include "link/card_discovery.h"
#include "link/card_session.h"
#include "link/maintenance_exchange.h"
#include "link/messages.h"
#include "link/settings_exchange.h"
#include "link/udp_link.h"
#include "platform/adapters.h"
#include "platform/app_dir.h"
#include "platform/globals.h"

namespace probe {

namespace {

// The exit status follows result.ok, and the object is printed whatever fields the caller already
// put in it.
int Finish(QJsonObject object, const cardlink::CardCommandResult& result) {
    object["ok"] = result.ok;
    object["message"] = QString::fromStdString(result.message);
    object["reply"] = QString::fromStdString(result.reply);
    Print(object);
    return result.ok ? 0 : 1;
}

int Refused(const std::string& message, QJsonObject extra = {}) {
    // The extra fields keep a failure's output in the same shape as a success's. For example,
    // settings-read still prints "hex".
    return Finish(std::move(extra), {false, message, ""});
}

cardlink::LocalTime TimeOf(const CardArgs& args) {
    // Without --at, the time is the current local time at the moment of the call.
    return cardlink::LocalTimeOf(args.at.value_or(QDateTime::currentDateTime()));
}

}  // namespace

std::optional<cardlink::UdpEndpoint> ParseHostPort(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    bool ok = false;
    const int port = QString::fromStdString(text.substr(colon + 1)).toInt(&ok);
    if (!ok || port <= 0 || port > 65535) return std::nullopt;
    return cardlink::UdpEndpoint{text.substr(0, colon), static_cast<uint16_t>(port)};
}

CardArgs ParseCardArgs(const Args& args) {
    CardArgs parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option given as the last argument has no value, so it reaches the "--" test below and
        // makes the arguments invalid. For example, a trailing "--udp" does this.
        if (a == "--udp" && hasValue) {
            parsed.udp = ParseHostPort(args[++i]);
            // valid is only ever cleared, so one bad value keeps the whole parse invalid even if a
            // later --udp parses.
            parsed.valid = parsed.valid && parsed.udp.has_value();
        } else if (a == "--adapter" && hasValue) {
            // Each --adapter adds a device. The commands that need one device reject more than one
            // themselves.
            parsed.adapters.push_back(args[++i]);
        } else if (a == "--at" && hasValue) {
            const QDateTime t =
                QDateTime::fromString(QString::fromStdString(args[++i]), "yyyy-MM-dd hh:mm:ss");
            parsed.valid = parsed.valid && t.isValid();
            parsed.at = t;
        } else if (a == "--work" && hasValue) {
            parsed.work = args[++i];
        } else if (a == "--all") {
            parsed.all = true;
        } else if (a.rfind("--", 0) == 0) {
            parsed.valid = false;
        } else {
            parsed.positional.push_back(a);
        }
    }
    // --udp and --adapter cannot be combined.
    if (parsed.udp && !parsed.adapters.empty()) parsed.valid = false;
    return parsed;
}

std::unique_ptr<LoadedScreen> LoadScreen(const std::string& path, const std::string& indexText) {
    auto loaded = std::make_unique<LoadedScreen>();
    bool ok = false;
    // The index is parsed before the project is read, but a read error takes priority over a bad
    // index.
    loaded->index = QString::fromStdString(indexText).toInt(&ok);
    if (const auto error = ReadAnyProject(path, loaded->tree); !error.ok()) {
        loaded->error = error.failure().message;
    } else if (!ok || loaded->index < 0 ||
               static_cast<size_t>(loaded->index) >= loaded->tree.ScreenCount()) {
        loaded->error = "no screen " + indexText;
    } else {
        // screen is set only on success, and callers test it to know whether loading worked.
        loaded->screen = loaded->tree.Screen(static_cast<size_t>(loaded->index)).Screen();
    }
    return loaded;
}

void BindCapture() {
    // The capture library is bound once. Later calls keep the binding already made.
    if (!platform::Pcap.Loaded()) platform::Pcap = platform::PcapApi::Bind();
}

std::unique_ptr<OpenLink> OpenFor(const CardArgs& args, const core::Scrn& screen,
                                  cardlink::RawExchange exchange, bool broadcast) {
    auto opened = std::make_unique<OpenLink>();
    // Without broadcast, the card MAC comes from the screen's BD field, and a BD that does not
    // parse gives an all-zero MAC. Only the UDP path goes on with that value.
    const cardlink::MacAddress card =
        broadcast ? cardlink::kBroadcastMac
                  : core::ParseMac(screen.BD).value_or(cardlink::MacAddress{});
    if (args.udp) {
        std::string error;
        auto udp = cardlink::UdpLink::OpenToCard(*args.udp, &error);
        if (!udp) {
            opened->error = error;
            return opened;
        }
        // Over UDP, the frame's local address is the one the UDP link reports.
        opened->frame.SetAddresses(card, udp->LocalMac());
        opened->link = std::move(udp);
        return opened;
    }
    BindCapture();
    if (!args.adapters.empty()) {
        // A named adapter needs a bound card unless broadcasting.
        if (!broadcast && !core::ParseMac(screen.BD)) {
            opened->error = cardlink::kNoCardBound;
            return opened;
        }
        const std::string& device = args.adapters.front();
        const auto mac = platform::AdapterMac(device);
        // Open is attempted even when the adapter has no MAC. Either failure then gives the same
        // kCannotOpenAdapter error.
        auto raw = cardlink::RawEthernetLink::Open(platform::Pcap,
                                                   {device, mac.value_or(cardlink::MacAddress{})},
                                                   cardlink::OpenParametersFor(exchange));
        if (!mac || !raw) {
            opened->error = cardlink::kCannotOpenAdapter;
            return opened;
        }
        // Replies are limited to the bound card, or to any card when broadcasting.
        raw->ExpectCard(broadcast ? std::nullopt : std::optional(card));
        opened->frame.SetAddresses(card, *mac);
        opened->link = std::move(raw);
        return opened;
    }
    std::string listError;
    // The adapter list is refreshed into the global platform::AdapterList before the screen's
    // adapter is looked up. listError is not reported.
    platform::ListAdapters(platform::Pcap, platform::AdapterList, listError);
    cardlink::CardCommandLink bound = cardlink::OpenCardCommandLink(
        screen, exchange, platform::Pcap, platform::AdapterList, broadcast);
    if (!bound.link) {
        opened->error = bound.error;
        return opened;
    }
    // In this path the card and local addresses come from the link that OpenCardCommandLink chose.
    opened->frame.SetAddresses(bound.card, bound.local);
    opened->link = std::move(bound.link);
    return opened;
}

WorkFolder::WorkFolder(const std::string& dir) {
    // An empty dir uses the path of temp_, and it becomes the app directory for everything the
    // command does afterwards.
    platform::SetAppDirForTesting(dir.empty() ? temp_.path().toStdString() : dir);
}

int CardDiscoverCommand(const Args& raw) {
    const CardArgs args = ParseCardArgs(raw);
    // discover takes no positional arguments.
    if (!args.valid || !args.positional.empty())
        return Usage("card discover [--udp HOST:PORT | --adapter DEV ...]");
    std::vector<std::string> lines;
    QJsonArray cards;
    std::map<std::string, QJsonObject> cardOfLine;
    const auto collect = [&](cardlink::FrameLink& link, cardlink::CommandFrame& frame,
                             const std::string& address) {
        for (const auto& reply : cardlink::BroadcastFindCards(link, frame)) {
            // A datagram carries no MACs: over UDP the card is named by its address.
            const std::string line = address.empty() ? cardlink::ReplyLine(reply.bytes) : "";
            lines.push_back(address.empty() ? line : address);
            // A line seen twice overwrites its earlier object, so the object printed is the last
            // one collected for that line.
            cardOfLine[lines.back()] = QJsonObject{
                {"mac",
                 QString::fromStdString(address.empty() ? cardlink::CardMacOfLine(line) : "")},
                {"local_mac",
                 QString::fromStdString(address.empty() ? cardlink::LocalMacOfLine(line) : "")},
                {"line", QString::fromStdString(line)},
                {"address", QString::fromStdString(address)}};
        }
    };
    if (args.udp) {
        std::string error;
        auto udp = cardlink::UdpLink::OpenToCard(*args.udp, &error);
        if (!udp) return Refused(error);
        cardlink::CommandFrame frame;
        frame.SetAddresses(cardlink::kBroadcastMac, udp->LocalMac());
        collect(*udp, frame,
                args.udp->address + ":" + std::to_string(static_cast<int>(args.udp->port)));
    } else {
        BindCapture();
        // With no --adapter given, every listed adapter is tried, one after another.
        std::vector<std::string> devices = args.adapters;
        if (devices.empty()) {
            std::string listError;
            platform::ListAdapters(platform::Pcap, platform::AdapterList, listError);
            for (const auto& adapter : platform::AdapterList) devices.push_back(adapter.name);
        }
        for (const std::string& device : devices) {
            const auto mac = platform::AdapterMac(device);
            // Adapters without a MAC, or whose open or filter fails, are skipped silently, so
            // discovery goes on with the rest.
            if (!mac) continue;
            auto link = cardlink::RawEthernetLink::Open(
                platform::Pcap, {device, *mac},
                cardlink::OpenParametersFor(cardlink::RawExchange::Discovery));
            if (!link || !link->FilterSet()) continue;  // skipped without a message
            link->ExpectCard(std::nullopt);
            cardlink::CommandFrame frame;
            frame.SetAddresses(cardlink::kBroadcastMac, *mac);
            collect(*link, frame, "");
        }
    }
    // Over UDP each card is its address; by raw Ethernet its MAC.
    std::vector<std::string> unique;
    if (args.udp) {
        // UDP lines are compared exactly and kept in the order first seen.
        for (const auto& line : lines)
            if (std::find(unique.begin(), unique.end(), line) == unique.end())
                unique.push_back(line);
    } else {
        unique = cardlink::RemoveRepeatedCards(lines);
    }
    for (const auto& line : unique) cards.append(cardOfLine[line]);
    // No card gives kNoCardFound, one card gives kOneCardBound, and two or more give kChooseCard.
    const std::string outcome = unique.empty()       ? cardlink::kNoCardFound
                                : unique.size() == 1 ? cardlink::kOneCardBound
                                                     : cardlink::kChooseCard;
    QJsonObject out{{"cards", cards}, {"outcome", QString::fromStdString(outcome)}};
    // ok is true when at least one card answered, so finding none exits with status 1.
    return Finish(out, {!unique.empty(), "", ""});
}

int CardSettingsWriteCommand(const Args& raw) {
    const CardArgs args = ParseCardArgs(raw);
    if (!args.valid || args.positional.size() != 2 || args.adapters.size() > 1)
        return Usage(
            "card settings-write PROJECT N [--work DIR] [--udp HOST:PORT | --adapter DEV]");
    // work lives until the command returns, so the app directory it sets holds for the loading,
    // encoding and link calls below.
    const WorkFolder work(args.work);
    const auto loaded = LoadScreen(args.positional[0], args.positional[1]);
    if (!loaded->screen) return Refused(loaded->error);
    // The block is built before anything is sent, so an address that is no
    // number stops the command with nothing on the wire.
    const auto built =
        encode::EncodeCardSettings(*loaded->screen, encode::OfflineDataFileSize(loaded->index));
    if (!built.ok()) return Refused(built.failure().message);
    auto opened = OpenFor(args, *loaded->screen, cardlink::RawExchange::Settings, false);
    if (!opened->link) return Refused(opened->error);
    // The screen's connected setting goes with the block to the write.
    return Finish({}, cardlink::WriteCardSettingsBlock(*opened->link, opened->frame,
                                                       loaded->screen->connected, built.value()));
}

int CardSettingsReadCommand(const Args& raw) {
    const CardArgs args = ParseCardArgs(raw);
    if (!args.valid || args.positional.size() != 2 || args.adapters.size() > 1)
        return Usage("card settings-read PROJECT N [--work DIR] [--udp HOST:PORT | --adapter DEV]");
    const WorkFolder work(args.work);
    const auto loaded = LoadScreen(args.positional[0], args.positional[1]);
    // "hex" is always present, empty when nothing was read.
    if (!loaded->screen) return Refused(loaded->error, {{"hex", ""}});
    auto opened = OpenFor(args, *loaded->screen, cardlink::RawExchange::Settings, false);
    if (!opened->link) return Refused(opened->error, {{"hex", ""}});
    const cardlink::SettingsReadResult read =
        cardlink::ReadCardSettingsBlock(*opened->link, opened->frame, loaded->screen->connected);
    QByteArray hex;
    // A block that was read is decoded into the loaded screen, so "screen" shows the card's
    // values. Without a block it shows the project's values.
    if (read.block) {
        encode::ApplyCardSettings(encode::DecodeCardSettings(*read.block), *loaded->screen);
        // toHex gives lower-case digits with no separators.
        hex = QByteArray(reinterpret_cast<const char*>(read.block->data()),
                         static_cast<qsizetype>(read.block->size()))
                  .toHex();
    }
    QJsonObject out{{"hex", QString::fromLatin1(hex)}, {"screen", core::ToJson(*loaded->screen)}};
    return Finish(out, read.command);
}

int CardCalibrateCommand(const Args& raw) {
    const CardArgs args = ParseCardArgs(raw);
    // calibrate requires --at and, unlike the settings commands, sets no work folder.
    if (!args.valid || args.positional.size() != 2 || !args.at || args.adapters.size() > 1)
        return Usage(
            "card calibrate PROJECT N [--udp HOST:PORT | --adapter DEV] --at TIME [--all]");
    const auto loaded = LoadScreen(args.positional[0], args.positional[1]);
    if (!loaded->screen) return Refused(loaded->error);
    // Both need a bound card, the broadcast too.
    if (!core::ParseMac(loaded->screen->BD)) return Refused(cardlink::kNoCardBound);
    const auto exchange = cardlink::RawExchange::Clock;
    // --all opens the link for broadcast.
    auto opened = OpenFor(args, *loaded->screen, exchange, args.all);
    if (!opened->link) return Refused(opened->error);
    if (!args.all)
        return Finish({}, cardlink::CalibrateClock(*opened->link, opened->frame,
                                                   loaded->screen->connected, TimeOf(args)));
    // CalibrateAllClocks is given a sleep function for the pauses it needs.
    return Finish({}, cardlink::CalibrateAllClocks(
                          *opened->link, opened->frame, loaded->screen->connected, TimeOf(args),
                          [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }));
}

int CardMaintCommand(const Args& raw) {
    static const std::map<std::string, cardlink::MaintenanceCommand> kCommands = {
        {"test-on", cardlink::MaintenanceCommand::TestOn},
        {"test-off", cardlink::MaintenanceCommand::TestOff},
        {"memory", cardlink::MaintenanceCommand::MemoryTest},
        {"version", cardlink::MaintenanceCommand::Version},
        {"mac-write", cardlink::MaintenanceCommand::MacWrite},
        {"uart", cardlink::MaintenanceCommand::Uart}};
    const CardArgs args = ParseCardArgs(raw);
    const char* usage =
        "card maint test-on|test-off|memory|version|mac-write|uart PROJECT N "
        "[--udp HOST:PORT | --adapter DEV] [--at TIME]";
    // The three positional arguments are the maintenance command name, the project and the screen
    // number.
    if (!args.valid || args.positional.size() != 3 || args.adapters.size() > 1) return Usage(usage);
    const auto command = kCommands.find(args.positional[0]);
    if (command == kCommands.end()) return Usage(usage);
    // MacWrite and Uart use the timed exchange, and every other command uses the polled one.
    const bool polled = command->second != cardlink::MaintenanceCommand::MacWrite &&
                        command->second != cardlink::MaintenanceCommand::Uart;
    const bool version = command->second == cardlink::MaintenanceCommand::Version;
    // A version run always prints "version", empty when anything fails.
    const QJsonObject extra = version ? QJsonObject{{"version", ""}} : QJsonObject{};
    const auto loaded = LoadScreen(args.positional[1], args.positional[2]);
    if (!loaded->screen) return Refused(loaded->error, extra);
    auto opened = OpenFor(
        args, *loaded->screen,
        polled ? cardlink::RawExchange::PolledMaintenance : cardlink::RawExchange::TimedMaintenance,
        false);
    if (!opened->link) return Refused(opened->error, extra);
    std::string shown;  // UART's early message is what the user sees at the end
    const cardlink::CardCommandResult result = cardlink::RunMaintenance(
        *opened->link, opened->frame, loaded->screen->connected, command->second, TimeOf(args),
        [&shown](const std::string& text) { shown = text; });
    QJsonObject out = extra;
    // The card's reply becomes the version only when the command succeeded.
    if (version) out["version"] = QString::fromStdString(result.ok ? result.reply : "");
    cardlink::CardCommandResult shownResult = result;
    // The result's own message takes priority, and the shown text fills the message only when the
    // result has none.
    if (shownResult.message.empty()) shownResult.message = shown;
    return Finish(out, shownResult);
}

}  // namespace probe
