// Probe commands for group control: 脱机群发 to its end, each program-mode
// screen built and uploaded (over UDP to the address given for it, by raw
// Ethernet through the device given for it, else on its own link) under its
// card's lock, and ticks of 多屏同步.
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "card_link_args.h"
#include "commands.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/record_texts.h"
#include "link/group_control.h"
#include "link/send_data.h"
#include "link/transfer_plan.h"
#include "link/udp_link.h"
#include "offline_file_build.h"
#include "platform/app_dir.h"
#include "platform/app_settings.h"
#include "probe_clock.h"

namespace probe {

namespace {

struct GroupArgs {
    std::string project;
    std::map<int, cardlink::UdpEndpoint> cards;
    std::map<int, std::string> adapters;  // screen -> device for raw Ethernet
    QDateTime at = QDateTime::currentDateTime();
    std::string work;
    int ticks = -1;
    bool valid = true;
};

GroupArgs ParseGroupArgs(const Args& args) {
    GroupArgs parsed;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--card" && hasValue) {
            const std::string value = args[++i];
            const auto equals = value.find('=');
            bool ok = false;
            const int screen = QString::fromStdString(value.substr(0, equals)).toInt(&ok);
            const auto endpoint = equals == std::string::npos
                                      ? std::nullopt
                                      : ParseHostPort(value.substr(equals + 1));
            if (!ok || screen < 0 || !endpoint)
                parsed.valid = false;
            else
                parsed.cards[screen] = *endpoint;
        } else if (a == "--adapter" && hasValue) {
            const std::string value = args[++i];
            const auto equals = value.find('=');
            bool ok = false;
            const int screen = QString::fromStdString(value.substr(0, equals)).toInt(&ok);
            if (!ok || screen < 0 || equals == std::string::npos || equals + 1 == value.size())
                parsed.valid = false;
            else
                parsed.adapters[screen] = value.substr(equals + 1);
        } else if (a == "--at" && hasValue) {
            parsed.at =
                QDateTime::fromString(QString::fromStdString(args[++i]), "yyyy-MM-dd hh:mm:ss");
            parsed.valid = parsed.valid && parsed.at.isValid();
        } else if (a == "--work" && hasValue) {
            parsed.work = args[++i];
        } else if (a == "--ticks" && hasValue) {
            bool ok = false;
            parsed.ticks = QString::fromStdString(args[++i]).toInt(&ok);
            parsed.valid = parsed.valid && ok && parsed.ticks >= 0;
        } else if (a.rfind("--", 0) == 0) {
            parsed.valid = false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1)
        parsed.valid = false;
    else
        parsed.project = positional[0];
    return parsed;
}

std::vector<cardlink::GroupScreen> ScreensOf(core::ProjectDocument& tree) {
    std::vector<cardlink::GroupScreen> screens;
    for (size_t i = 0; i < tree.ScreenCount(); ++i) {
        const core::Scrn* s = tree.Screen(i).Screen();
        screens.push_back({s ? s->Name : "", s ? s->MS : ""});
    }
    return screens;
}

// One screen's send command: its file built, then its transfer thread started.
class GroupSender {
  public:
    GroupSender(core::ProjectDocument& tree, const GroupArgs& args) : tree_(tree), args_(args) {}
    ~GroupSender() { Join(); }

    cardlink::TransferResult Start(int screen) {
        Join();
        core::DocumentNode& node = tree_.Screen(static_cast<size_t>(screen));
        const Built built = BuildScreenNodeFile(node, screen, args_.at);
        if (!built.error.empty()) return Failed(built.error);
        cardlink::SendDataSetup setup;
        setup.plan = cardlink::PlanTransfer(*node.Screen(), screen);
        setup.plan.refusedManufacturers = platform::AppSettingList("link", "refused_manufacturers");
        if (const auto it = args_.cards.find(screen); it != args_.cards.end()) {
            const cardlink::UdpEndpoint card = it->second;
            // Reached over UDP in place of its own link, at the given address
            // as `probe send --udp` reaches it: the card keeps the name (the
            // address and the screen's port) that one's lock knows it by.
            setup.plan.linkType = "IP";
            setup.plan.cardAddress = card.address;
            setup.open = [card](const cardlink::TransferPlan&, cardlink::TransferLink) {
                cardlink::OpenedTransferLink opened;
                auto udp = cardlink::UdpLink::OpenToCard(card, &opened.error);
                if (udp) udp->SetClock(ProbeLinkClock());
                opened.link = std::move(udp);
                return opened;
            };
        } else if (const auto raw = args_.adapters.find(screen); raw != args_.adapters.end()) {
            // By raw Ethernet to the screen's bound card, as `probe send
            // --adapter` reaches it: the two know the card by its MAC alone.
            setup.plan.linkType = std::string(core::texts::kLinkMac);
            setup.open = OpenThroughAdapter(raw->second);
        }
        setup.plan.data = built.data;  // this build's bytes, whatever takes the name
        setup.waitForData = [](const std::function<bool()>&) { return true; };  // built above
        // The card's lock and record of unanswered sends, as the program's 发送
        // takes them for each screen of its group send.
        setup.replyRecords = platform::NotesDir();
        setup.earlierReplyRecords = platform::EarlierNotesDirs();
        cardlink::PublishTransferResult({});
        core::SendFinished = 0;
        thread_ = std::make_unique<cardlink::SendData>(std::move(setup));
        thread_->start();
        return {};
    }

  private:
    static cardlink::TransferResult Failed(const std::string& message) {
        cardlink::TransferResult r;
        r.end = cardlink::TransferEnd::Failed;
        r.message = message;
        return r;
    }
    void Join() {
        if (thread_) thread_->wait();
        thread_.reset();
    }
    core::ProjectDocument& tree_;
    const GroupArgs& args_;
    std::unique_ptr<cardlink::SendData> thread_;
};

}  // namespace

// group send PROJECT [--at TIME] [--work DIR] (--card S=HOST:PORT | --adapter S=DEV) ...
int GroupSendCommand(const Args& raw) {
    const GroupArgs args = ParseGroupArgs(raw);
    if (!args.valid || args.ticks >= 0) {
        std::fputs(
            "usage: probe group send PROJECT [--at TIME] [--work DIR] "
            "(--card S=HOST:PORT | --adapter S=DEV) ...\n",
            stderr);
        return 64;
    }
    const WorkFolder work(args.work);
    core::ProjectDocument& tree = core::ProgramDocument();
    if (const auto error = ReadAnyProject(args.project, tree); !error.ok())
        return PrintError(error.failure().message);
    GroupSender sender(tree, args);
    cardlink::GroupControl group({{},
                                  {},
                                  [&](int s) { return sender.Start(s); },
                                  [] { return cardlink::LastTransferResult(); }});
    group.SetScreens(ScreensOf(tree));
    group.StartSend();
    while (group.SendTimerTick())  // the window's 500 ms, shortened
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool allDelivered = true;
    for (const cardlink::SendRecord& record : group.SendRecords()) {
        allDelivered = allDelivered && record.outcome != cardlink::SendOutcome::Failed;
        Print({{"screen", record.screen},
               {"status", QString::fromStdString(record.status)},
               {"result", cardlink::SendOutcomeName(record.outcome)}});
    }
    return allDelivered ? 0 : 1;
}

// group sync PROJECT --ticks K [--card S=HOST:PORT ...]
int GroupSyncCommand(const Args& raw) {
    const GroupArgs args = ParseGroupArgs(raw);
    if (!args.valid || args.ticks < 0) {
        std::fputs("usage: probe group sync PROJECT --ticks K [--card S=HOST:PORT ...]\n", stderr);
        return 64;
    }
    const WorkFolder work(args.work);
    core::ProjectDocument& tree = core::ProgramDocument();
    if (const auto error = ReadAnyProject(args.project, tree); !error.ok())
        return PrintError(error.failure().message);
    // The frame itself goes out through the frame link, which this build does
    // not have yet: the walk and its status lines are the group control's.
    cardlink::GroupControl group({[](int) { return std::string(); }, [] {}, {}, {}});
    group.SetScreens(ScreensOf(tree));
    if (const cardlink::GroupStart start = group.StartSync("1"); !start.started)
        return PrintError(start.message);
    for (int k = 0; k < args.ticks; ++k) {
        const cardlink::SyncTick tick = group.SyncTimerTick();
        Print({{"tick", k},
               {"action", tick.serve ? "serve" : "stop"},
               {"screen", tick.screen >= 0 ? QString::number(tick.screen) : QString()},
               {"status", QString::fromStdString(tick.status)}});
    }
    return 0;
}

}  // namespace probe
