// Probe commands for the frame link and the unattended mode: one OpenCardLink
// for a screen (its bitmap from the folder given, or the desktop), and the
// unattended mode's ticks over a project, against a card on loopback.
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "card_link_args.h"
#include "commands.h"
#include "core/globals.h"
#include "core/mac_text.h"
#include "core/project_document.h"
#include "core/record_texts.h"
#include "link/card_frame_link.h"
#include "link/messages.h"
#include "link/raw_ethernet_link.h"
#include "link/send_data.h"
#include "link/udp_link.h"
#include "link/unattended_mode.h"
#include "offline_file_build.h"
#include "platform/adapters.h"
#include "platform/globals.h"

namespace probe {

namespace {

// ticks stays -1 when --ticks is not given; the commands use that to tell whether it was given.
// intervalMs defaults to 0.
struct FrameLinkArgs {
    std::vector<std::string> positional;
    std::string ledDir;
    bool desktop = false;
    std::optional<cardlink::UdpEndpoint> udp;
    std::optional<cardlink::UdpEndpoint> relay;
    std::string adapter;
    int ticks = -1;
    int intervalMs = 0;
    bool valid = true;
};

// Qt's toInt must accept the whole text, otherwise the result is nullopt.
std::optional<int> Number(const std::string& text) {
    bool ok = false;
    const int value = QString::fromStdString(text).toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A value option that is the last word has hasValue false, so it falls through to the "--" branch
// and makes the result invalid. A bad HOST:PORT, or a negative or non-numeric tick or interval
// count, also makes it invalid.
FrameLinkArgs ParseArgs(const Args& args) {
    FrameLinkArgs parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--led-dir" && hasValue) {
            parsed.ledDir = args[++i];
        } else if (a == "--desktop") {
            parsed.desktop = true;
        } else if (a == "--udp" && hasValue) {
            parsed.udp = ParseHostPort(args[++i]);
            parsed.valid = parsed.valid && parsed.udp.has_value();
        } else if (a == "--relay" && hasValue) {
            parsed.relay = ParseHostPort(args[++i]);
            parsed.valid = parsed.valid && parsed.relay.has_value();
        } else if (a == "--adapter" && hasValue) {
            parsed.adapter = args[++i];
        } else if (a == "--ticks" && hasValue) {
            const auto ticks = Number(args[++i]);
            parsed.valid = parsed.valid && ticks && *ticks >= 0;
            parsed.ticks = ticks.value_or(-1);
        } else if (a == "--interval" && hasValue) {
            const auto interval = Number(args[++i]);
            parsed.valid = parsed.valid && interval && *interval >= 0;
            parsed.intervalMs = interval.value_or(0);
        } else if (a.rfind("--", 0) == 0) {
            parsed.valid = false;
        } else {
            parsed.positional.push_back(a);
        }
    }
    // Each link option counts once, so giving both --udp and --adapter counts 2 and is rejected.
    // --led-dir is required in every case.
    const int links =
        int(parsed.udp.has_value()) + int(parsed.relay.has_value()) + int(!parsed.adapter.empty());
    if (links > 1 || parsed.ledDir.empty()) parsed.valid = false;
    return parsed;
}

// UDP from a free port to `card`, or to the endpoint the plan names.
cardlink::OpenedTransferLink OpenUdp(const cardlink::TransferPlan& plan,
                                     const std::optional<cardlink::UdpEndpoint>& card) {
    cardlink::OpenedTransferLink opened;
    // An endpoint given on the command line takes the place of the plan's address and port; an
    // open failure leaves its text in opened.error.
    opened.link = cardlink::UdpLink::OpenToCard(
        card.value_or(cardlink::UdpEndpoint{plan.cardAddress, plan.cardPort}), &opened.error);
    return opened;
}

cardlink::OpenedTransferLink OpenAdapter(const cardlink::TransferPlan& plan,
                                         const std::string& device) {
    cardlink::OpenedTransferLink opened;
    // BindCapture is called before the adapter's MAC is looked up and the raw link is opened.
    BindCapture();
    const auto mac = platform::AdapterMac(device);
    auto raw = mac ? cardlink::RawEthernetLink::Open(
                         platform::Pcap, {device, *mac},
                         cardlink::OpenParametersFor(cardlink::RawExchange::FrameLink))
                   : nullptr;
    // Both a device with no known MAC and a failed open end here with the same error.
    if (!raw) {
        opened.error = cardlink::kCannotOpenAdapter;
        return opened;
    }
    // A broadcast plan passes nullopt, so the link expects no particular card; otherwise the link
    // expects the MAC parsed from the plan's bound card.
    raw->ExpectCard(plan.broadcast ? std::nullopt : core::ParseMac(plan.boundCard));
    opened.link = std::move(raw);
    return opened;
}

// The frame link's set-up for the options, and the relay login it may need.
struct FrameLinkSetup {
    cardlink::CardLinkSetup setup;
    // Owned here so that the login lambda's raw pointer stays valid as long as this setup does.
    std::unique_ptr<cardlink::RelayLogin> relay;
    // The last outcome the relay hook reported; it stays empty until the hook first runs.
    std::optional<cardlink::RelayOutcome> answer;
    std::string error;
};

// The result is returned in a unique_ptr because lambdas inside it hold the addresses of its
// members, and those addresses must not move. The chosen option also rewrites the screen's TS.
// With no link option at all, the adapters are listed into platform::AdapterList and setup.open is
// left unset.
std::unique_ptr<FrameLinkSetup> SetUpFor(const FrameLinkArgs& args, core::Scrn& screen) {
    auto made = std::make_unique<FrameLinkSetup>();
    cardlink::CardLinkSetup& setup = made->setup;
    setup.ledFolder = args.ledDir;
    cardlink::SetUdpBindSetting({"0.0.0.0", 0});  // the probe's sockets take free ports
    if (args.udp) {
        screen.TS = std::string(core::texts::kLinkIp);
        setup.open = [card = args.udp](const cardlink::TransferPlan& plan, cardlink::TransferLink) {
            return OpenUdp(plan, card);
        };
    } else if (args.relay) {
        screen.TS = std::string(core::texts::kLinkRelay);
        made->relay =
            cardlink::RelayLogin::Open([&screen] { return &screen; }, {"0.0.0.0", 0}, &made->error);
        const cardlink::RelayServer server{args.relay->address, args.relay->port};
        // A failed relay open returns with made->error set and the rest of the setup unfilled;
        // callers check error first.
        if (!made->relay) return made;
        made->relay->SetOutcomeHook(
            [answer = &made->answer](const cardlink::RelayOutcome& outcome) { *answer = outcome; });
        setup.relayLogin = [relay = made->relay.get(), server](core::Scrn&) {
            return relay->Login(server);
        };
        setup.relayAnswer = [answer = &made->answer] { return *answer; };
        setup.open = [](const cardlink::TransferPlan& plan, cardlink::TransferLink) {
            return OpenUdp(plan, std::nullopt);
        };
    } else if (!args.adapter.empty()) {
        screen.TS = std::string(core::texts::kLinkMac);
        setup.open = [device = args.adapter](const cardlink::TransferPlan& plan,
                                             cardlink::TransferLink) {
            return OpenAdapter(plan, device);
        };
    } else {
        BindCapture();
        std::string listError;
        platform::ListAdapters(platform::Pcap, platform::AdapterList, listError);
    }
    return made;
}

// The send command of a program-mode screen: its offline file built, then
// its transfer started (to --udp when given).
class ProgramSender {
  public:
    ProgramSender(core::ProjectDocument& tree, std::optional<cardlink::UdpEndpoint> card)
        : tree_(tree), card_(std::move(card)) {}
    // Joining in the destructor lets a running send finish before the document it reads from can
    // go away.
    ~ProgramSender() { Join(); }

    // Any earlier send is joined first, so at most one SendData runs at a time. A build failure is
    // published as a Failed result and returns false without starting a thread.
    bool Start(size_t index) {
        Join();
        core::DocumentNode& node = tree_.Screen(index);
        const int screen = static_cast<int>(index);
        cardlink::TransferResult failed;
        failed.end = cardlink::TransferEnd::Failed;
        const Built built = BuildScreenNodeFile(node, screen, QDateTime::currentDateTime());
        if (!built.error.empty()) {
            failed.message = built.error;
            cardlink::PublishTransferResult(failed);
            return false;
        }
        cardlink::SendDataSetup setup;
        setup.plan = cardlink::PlanTransfer(*node.Screen(), screen);
        // With --udp the plan is switched to an IP link and opened to the given endpoint; without
        // it the plan keeps the screen's own link.
        if (card_) {
            setup.plan.linkType = std::string(core::texts::kLinkIp);
            setup.open = [card = card_](const cardlink::TransferPlan& plan,
                                        cardlink::TransferLink) { return OpenUdp(plan, card); };
        }
        setup.plan.data = built.data;  // this build's bytes, whatever takes the name
        setup.waitForData = [](const std::function<bool()>&) { return true; };  // built above
        thread_ = std::make_unique<cardlink::SendData>(std::move(setup));
        // An empty result is published before the thread starts, so a reader does not see the
        // previous send's result.
        cardlink::PublishTransferResult({});
        thread_->start();
        return true;
    }

  private:
    void Join() {
        if (thread_) thread_->wait();
        thread_.reset();
    }
    core::ProjectDocument& tree_;
    std::optional<cardlink::UdpEndpoint> card_;
    std::unique_ptr<cardlink::SendData> thread_;
};

}  // namespace

// frame-link PROJECT N --led-dir DIR [--desktop] [--udp HOST:PORT | --adapter DEV | --relay
// HOST:PORT]
int FrameLinkCommand(const Args& raw) {
    constexpr char kUsage[] =
        "frame-link PROJECT N --led-dir DIR [--desktop] "
        "[--udp HOST:PORT | --adapter DEV | --relay HOST:PORT]";
    const FrameLinkArgs args = ParseArgs(raw);
    // --ticks belongs to the unattended command and is rejected here; N must be a number, though
    // its range is left to LoadScreen.
    if (!args.valid || args.positional.size() != 2 || args.ticks >= 0 ||
        !Number(args.positional[1]))
        return Usage(kUsage);
    // ok reports swapSent, and the exit code follows it.
    const auto print = [](const cardlink::CardLinkResult& r) {
        Print({{"ok", r.swapSent},
               {"status", QString::fromStdString(r.status)},
               {"frames_sent", static_cast<qint64>(r.framesSent)}});
        return r.swapSent ? 0 : 1;
    };
    const auto loaded = LoadScreen(args.positional[0], args.positional[1]);
    if (!loaded->screen) return print({loaded->error, false, 0});
    auto made = SetUpFor(args, *loaded->screen);
    if (!made->error.empty()) return print({made->error, false, 0});
    // With --desktop an empty name is passed instead of "bmp".
    return print(cardlink::OpenCardLink(*loaded->screen, args.desktop ? "" : "bmp", made->setup));
}

// unattended PROJECT --led-dir DIR --ticks K [--interval MS] [--udp HOST:PORT]
int UnattendedCommand(const Args& raw) {
    constexpr char kUsage[] =
        "unattended PROJECT --led-dir DIR --ticks K [--interval MS] [--udp HOST:PORT]";
    const FrameLinkArgs args = ParseArgs(raw);
    // --ticks is required here, and --desktop, --relay and --adapter are refused; only --udp may
    // pick the link.
    if (!args.valid || args.positional.size() != 1 || args.ticks < 0 || args.desktop ||
        args.relay || !args.adapter.empty())
        return Usage(kUsage);
    const WorkFolder work("");
    core::ProjectDocument& tree = core::ProgramDocument();
    if (const auto error = ReadAnyProject(args.positional[0], tree); !error.ok()) {
        Print({{"error", QString::fromStdString(error.failure().message)}});
        return 1;
    }
    ProgramSender programs(tree, args.udp);
    cardlink::UnattendedHooks hooks;
    // Nodes whose Screen() is null are left out of the list.
    hooks.screens = [&tree] {
        std::vector<cardlink::UnattendedScreen> screens;
        for (size_t i = 0; i < tree.ScreenCount(); ++i)
            if (const core::Scrn* s = tree.Screen(i).Screen())
                screens.push_back({s->Name, s->MS, s->w, s->h});
        return screens;
    };
    // Each frame send makes the screen current and builds a fresh set-up, which is destroyed once
    // OpenCardLink has returned.
    hooks.sendFrame = [&](size_t index) {
        core::Scrn& screen = *tree.Screen(index).Screen();
        tree.SetCurrentScreenFromNode(&tree.Screen(index));
        const auto made = SetUpFor(args, screen);
        return cardlink::OpenCardLink(screen, "bmp", made->setup);
    };
    // The screen is made current before ProgramSender builds its offline file.
    hooks.sendProgram = [&](size_t index) {
        tree.SetCurrentScreenFromNode(&tree.Screen(index));
        return programs.Start(index);
    };
    cardlink::UnattendedMode mode(args.ledDir, hooks);
    // When the mode cannot start, the error names the switch file inside the led folder.
    if (!mode.Start()) {
        Print({{"error",
                QString::fromStdString(
                    "没有找到 " + (mode.Folder() / cardlink::kUnattendedSwitchFile).string())}});
        return 1;
    }
    for (int k = 0; k < args.ticks; ++k) {
        // The pause comes between ticks only: 3 ticks at 500 ms give two pauses, about 1 s in all.
        if (k > 0) cardlink::PauseWithEvents(std::chrono::milliseconds(args.intervalMs));
        const cardlink::UnattendedReport report = mode.Tick();
        Print({{"tick", k},
               {"screen", report.screen},
               {"label", QString::fromStdString(report.label)},
               {"sent", report.sent}});
    }
    // Stop runs after the last tick. ProgramSender's destructor then waits for any send still
    // running.
    mode.Stop();
    return 0;
}

}  // namespace probe
