// Probe command for 发送: screen S delivered to a card over UDP (or raw
// Ethernet through a given device) as the tool
// bar's send does it (the send command, the offline build or the player, the
// transfer thread), with its progress, messages and result as JSON lines.
// While the transfer waits, a progress line also says for what as the
// progress window does: "waiting" (its words), "waiting_for" (which wait),
// "wait_at_most_ms" (the longest it can still take, on the link's clock) and,
// for earlier sends' late replies or earlier writes, "wait_count" (the sends
// or the blocks to write again).
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "card_link_args.h"
#include "commands.h"
#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "compile/standard_hooks.h"
#include "core/globals.h"
#include "core/mac_text.h"
#include "core/project_document.h"
#include "core/record_texts.h"
#include "link/mac_address.h"
#include "link/messages.h"
#include "link/raw_ethernet_link.h"
#include "link/send_data.h"
#include "link/transfer_wait.h"
#include "link/udp_link.h"
#include "platform/adapters.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "platform/globals.h"
#include "probe_clock.h"
#include "render/content_renderers.h"
#include "render/globals.h"
#include "render/player.h"
#include "ui/send_command.h"
#include "ui/start_transfer.h"
#include "ui/tform5.h"

namespace probe {

namespace {

constexpr char kUsage[] =
    "usage: probe send PROJECT --udp HOST:PORT | --relay HOST:PORT | --adapter DEV [--screen S] "
    "[--work DIR] "
    "[--frames N] "
    "[--stop-after K] [--broadcast]\n";
constexpr int kProgressMs = 100;

std::mutex& OutputMutex() {
    static std::mutex mutex;
    return mutex;
}

// One JSON line; the transfer thread prints its messages too.
void PrintLocked(const QJsonObject& object) {
    const std::lock_guard lock(OutputMutex());
    Print(object);
}

// Every message box printed as `probe ui` prints a dialog; questions get
// their negative answer, file dialogs are cancelled.
class PrintedDialogs : public platform::Dialogs {
  public:
    platform::Reply Show(const platform::Message& message) override {
        const bool question = message.buttons != platform::Buttons::Ok;
        PrintLocked({{"dialog", question ? "question" : "message"},
                     {"caption", QString::fromStdString(message.caption)},
                     {"text", QString::fromStdString(message.text)},
                     {"answer", question ? "cancel" : "ok"}});
        const std::lock_guard lock(mutex_);
        last_ = message.text;
        if (!question) return platform::Reply::Ok;
        return message.buttons == platform::Buttons::YesNo ? platform::Reply::No
                                                           : platform::Reply::Cancel;
    }
    std::vector<std::string> ChooseFiles(const platform::FileRequest& request) override {
        PrintLocked({{"dialog", request.kind == platform::FileDialogKind::Save ? "save" : "open"},
                     {"caption", QString::fromStdString(request.title)},
                     {"text", QString::fromStdString(request.filter)},
                     {"answer", "cancel"}});
        return {};
    }
    std::string Last() const {
        const std::lock_guard lock(mutex_);
        return last_;
    }

  private:
    mutable std::mutex mutex_;
    std::string last_;
};

struct SendArgs {
    std::string project;
    cardlink::UdpEndpoint card;
    bool throughRelay = false;  // card is the relay server of a "KNW" link
    std::string adapter;        // raw Ethernet through this device to the screen's card
    int screen = 0;
    std::string work;
    long frames = 3;
    std::optional<long> stopAfter;
    bool broadcast = false;  // 群发 in place of 发送
};

std::optional<long> WholeNumber(const std::string& text) {
    bool ok = false;
    const long value = QString::fromStdString(text).toLong(&ok);
    return ok ? std::optional<long>(value) : std::nullopt;
}

std::optional<SendArgs> ParseSendArgs(const Args& args) {
    SendArgs parsed;
    bool haveCard = false;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            positional.push_back(a);
            continue;
        }
        if (a == "--broadcast") {
            parsed.broadcast = true;
            continue;
        }
        if (i + 1 >= args.size()) return std::nullopt;
        const std::string value = args[++i];
        if (a == "--udp" || a == "--relay") {
            const auto endpoint = ParseHostPort(value);
            if (!endpoint || haveCard) return std::nullopt;
            parsed.card = *endpoint;
            parsed.throughRelay = a == "--relay";
            haveCard = true;
        } else if (a == "--adapter") {
            if (haveCard) return std::nullopt;
            parsed.adapter = value;
            haveCard = true;
        } else if (a == "--work") {
            parsed.work = value;
        } else {
            const auto number = WholeNumber(value);
            if (!number || *number < 0) return std::nullopt;
            if (a == "--screen")
                parsed.screen = static_cast<int>(*number);
            else if (a == "--frames")
                parsed.frames = *number;
            else if (a == "--stop-after")
                parsed.stopAfter = *number;
            else
                return std::nullopt;
        }
    }
    if (positional.size() != 1 || !haveCard) return std::nullopt;
    parsed.project = positional[0];
    return parsed;
}

// The player of a synchronous send: one frame per tb_sd + 25 ms, handed to
// the frame encoder as the pacing thread has the window play it.
class SendPlayer {
  public:
    explicit SendPlayer(int intervalMs)
        : player_(renderers_, clock_, Hooks(),
                  [] { return static_cast<uint32_t>(render::EffectRandom()()); }) {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            try {
                player_.show();
            } catch (const std::exception& error) {
                // A frame that fails stops the playback and the send, as
                // 停止 does.
                timer_.stop();
                failure_ = error.what();
                platform::ShowMessage(failure_);
            }
        });
    }
    void Start() { timer_.start(); }
    void Stop() { timer_.stop(); }
    // Why a frame stopped the playback; empty while it plays.
    const std::string& Failure() const { return failure_; }

  private:
    static render::PlayerHooks Hooks() {
        render::PlayerHooks hooks;
        hooks.encodeScreenFrame = [] { compile::EncodeScreenFrame(); };
        return hooks;
    }
    render::ContentRenderers renderers_;
    render::SystemClock clock_;
    render::Player player_;
    QTimer timer_;
    std::string failure_;
};

// The send's player is the probe's own; there is no main window to hide.
class ProbeMainWindow : public ui::MainWindowControl {
  public:
    explicit ProbeMainWindow(SendPlayer& player) : player_(player) {}
    void StartSendPlayback() override { player_.Start(); }
    void StopSendPlayback() override { player_.Stop(); }

  private:
    SendPlayer& player_;
};

const char* WaitName(cardlink::WaitingFor what) {
    switch (what) {
        case cardlink::WaitingFor::Nothing:
            return "";
        case cardlink::WaitingFor::Relay:
            return "relay";
        case cardlink::WaitingFor::Connect:
            return "connect";
        case cardlink::WaitingFor::Password:
            return "password";
        case cardlink::WaitingFor::OfflineMode:
            return "offline_mode";
        case cardlink::WaitingFor::Block:
            return "block";
        case cardlink::WaitingFor::LateReplies:
            return "late_replies";
        case cardlink::WaitingFor::EarlierWrites:
            return "earlier_writes";
    }
    return "";
}

// The running transfer's wait, as the progress window names it, added to a
// progress line; nothing while it waits for nothing worth a word.
void AddWait(QJsonObject& line) {
    const cardlink::TransferWait wait = cardlink::CurrentTransferWait();
    const std::string text = cardlink::TransferWaitText(wait);
    if (text.empty()) return;
    line.insert("waiting", QString::fromStdString(text));
    line.insert("waiting_for", WaitName(wait.what));
    line.insert("wait_at_most_ms", static_cast<qint64>(wait.atMost.count()));
    if (wait.what == cardlink::WaitingFor::LateReplies ||
        wait.what == cardlink::WaitingFor::EarlierWrites)
        line.insert("wait_count", static_cast<qint64>(wait.late));
}

const char* ResultName(cardlink::TransferEnd end) {
    switch (end) {
        case cardlink::TransferEnd::Done:
            return "done";
        case cardlink::TransferEnd::Stopped:
            return "stopped";
        default:
            return "failed";
    }
}

// Points the screen at its card: over UDP to the given address, raw Ethernet
// through the given device, or as a "KNW" link whose relay server
// (vorlenta.ini's, as the program reads it) is the given one. Returns how the
// transfer opens its link.
cardlink::TransferLinkOpener PointScreen(core::Scrn& screen, const SendArgs& args) {
    if (!args.adapter.empty()) {
        screen.TS = std::string(core::texts::kLinkMac);
        return OpenThroughAdapter(args.adapter);
    }
    if (args.throughRelay) {
        screen.TS = std::string(core::texts::kLinkRelay);
        QSettings settings(QString::fromStdString((platform::AppDir() / "vorlenta.ini").string()),
                           QSettings::IniFormat);
        settings.setValue("link/relay_host", QString::fromStdString(args.card.address) + ":" +
                                                 QString::number(args.card.port));
        settings.sync();
    } else {
        screen.TS = std::string(core::texts::kLinkIp);
        screen.IP = args.card.address;
    }
    const std::optional<cardlink::UdpEndpoint> fixed =
        args.throughRelay ? std::nullopt : std::optional(args.card);
    return [fixed](const cardlink::TransferPlan& plan, cardlink::TransferLink) {
        cardlink::OpenedTransferLink opened;
        // Through the relay the plan holds the endpoint its answer named.
        auto udp = cardlink::UdpLink::OpenToCard(
            fixed ? *fixed : cardlink::UdpEndpoint{plan.cardAddress, plan.cardPort}, &opened.error);
        if (udp) udp->SetClock(ProbeLinkClock());
        opened.link = std::move(udp);
        return opened;
    };
}

}  // namespace

// Raw Ethernet through `device` to the screen's bound card (`BD`).
cardlink::TransferLinkOpener OpenThroughAdapter(const std::string& device) {
    BindCapture();
    return [device](const cardlink::TransferPlan& plan, cardlink::TransferLink) {
        cardlink::OpenedTransferLink opened;
        const auto mac = platform::AdapterMac(device);
        auto raw = mac ? cardlink::RawEthernetLink::Open(
                             platform::Pcap, {device, *mac},
                             cardlink::OpenParametersFor(cardlink::RawExchange::Transfer))
                       : nullptr;
        if (!raw) {
            opened.error = cardlink::kCannotOpenAdapter;
            return opened;
        }
        raw->ExpectCard(plan.broadcast ? std::nullopt : core::ParseMac(plan.boundCard));
        raw->SetClock(ProbeLinkClock());
        opened.link = std::move(raw);
        return opened;
    };
}

// send PROJECT --udp HOST:PORT | --relay HOST:PORT | --adapter DEV [--screen S] [--work DIR]
// [--frames N] [--stop-after K] [--broadcast]
int SendCommand(const Args& raw) {
    const auto args = ParseSendArgs(raw);
    if (!args) {
        std::fputs(kUsage, stderr);
        return 64;
    }
    const WorkFolder work(args->work);
    auto dialogs = std::make_shared<PrintedDialogs>();
    platform::InstallDialogs(dialogs);
    core::ProjectDocument& tree = core::ProgramDocument();
    const auto fail = [](const std::string& message) {
        PrintLocked({{"result", "failed"},
                     {"message", QString::fromStdString(message)},
                     {"sectors", 0},
                     {"sectors_sent", 0},
                     {"blocks", 0},
                     {"upload_ms", 0},
                     {"frames_sent", 0}});
        return 1;
    };
    if (const auto error = ReadAnyProject(args->project, tree); !error.ok())
        return fail(error.failure().message);
    if (static_cast<size_t>(args->screen) >= tree.ScreenCount()) return fail("没有这个显示屏");
    core::DocumentNode& screenNode = tree.Screen(static_cast<size_t>(args->screen));
    core::Scrn& screen = *screenNode.Screen();
    // The card is reached over UDP at the given address, or through the given
    // relay, in place of its own link.
    const cardlink::TransferLinkOpener open = PointScreen(screen, *args);

    compile::InitCompileGlobals();
    render::InitPlaybackGlobals();
    SendPlayer player(screen.tb_sd + 25);
    ui::TForm5 progress;
    // The dialog's own close on the result would clear the counters this
    // command reports; the probe reads the result itself.
    QObject::disconnect(progress.Timer1, nullptr, nullptr, nullptr);
    ui::SendHooks hooks;
    hooks.contentHooks = [] {
        return compile::StandardContentHooks([] { return QDateTime::currentDateTime(); });
    };
    hooks.playScreenOnce = compile::StandardPlayScreenOnce(QDateTime::currentDateTime());
    hooks.startTransfer = [open] { ui::StartSendData(open); };
    hooks.transferRefusal = [open] { return ui::SendDataRefusal(open); };
    ProbeMainWindow mainWindow(player);
    ui::SendCommand command(tree, progress, mainWindow, hooks);
    tree.Select(&screenNode);

    const bool synchronous = compile::ModeClassOf(screen.MS) == compile::ModeClass::Synchronous;
    uint32_t sectors = 0;
    bool stopAsked = false;
    const auto stageNow = [&]() -> const char* {
        if (synchronous) return "stream";
        const bool building =
            command.Building() || compile::OfflineDataOutcome == compile::OfflineOutcome::Building;
        return building ? "build" : "upload";
    };
    const auto progressLine = [&](const char* stage) {
        if (!synchronous) sectors = std::max<uint32_t>(sectors, core::SectorsWritten.load());
        QJsonObject line{{"progress", stage},
                         {"sectors", static_cast<qint64>(sectors)},
                         {"sectors_sent", static_cast<qint64>(core::SectorsSent.load())},
                         {"frames_sent", static_cast<qint64>(core::FramesSent.load())}};
        AddWait(line);
        PrintLocked(line);
    };
    const auto askStop = [&] {
        if (stopAsked || !core::SendThread) return;
        stopAsked = true;
        core::SendThread->requestInterruption();
    };

    if (args->broadcast)
        command.N32Click();
    else
        command.ToolButton13Click();
    const char* stage = stageNow();
    QElapsedTimer sinceLine;
    sinceLine.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const bool running =
            command.Building() || (core::SendThread && core::SendThread->isRunning());
        if (args->stopAfter && core::SectorsSent.load() >= *args->stopAfter) askStop();
        if (synchronous && core::FramesSent.load() >= args->frames) askStop();
        if (!player.Failure().empty()) askStop();
        if (!running) break;
        if (const char* now = stageNow(); now != stage) {
            progressLine(stage);  // the end of the stage
            stage = now;
            sinceLine.restart();
        }
        if (sinceLine.elapsed() >= kProgressMs) {
            progressLine(stage);
            sinceLine.restart();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    player.Stop();
    // A busy machine can see the build and the upload end between two looks:
    // the build's stage still ends with its own line before the last one.
    if (const char* now = stageNow(); now != stage) {
        progressLine(stage);
        stage = now;
    }
    progressLine(stage);

    cardlink::TransferResult result;
    if (core::SendThread) {
        result = static_cast<cardlink::SendData&>(*core::SendThread).Result();
    } else {
        // Refused before a transfer started: its message was shown.
        result.end = cardlink::TransferEnd::Failed;
        result.message = dialogs->Last();
    }
    if (!player.Failure().empty()) {
        result.end = cardlink::TransferEnd::Failed;
        result.message = player.Failure();
    }
    const long framesSent = core::FramesSent.load();
    // A stream ends by its stop once N frames went out: that is its success.
    const bool done = result.end == cardlink::TransferEnd::Done ||
                      (synchronous && framesSent >= args->frames && args->frames > 0 &&
                       result.end == cardlink::TransferEnd::Stopped && !args->stopAfter);
    const char* name = done ? "done" : ResultName(result.end);
    PrintLocked({{"result", name},
                 {"message", QString::fromStdString(result.message)},
                 {"sectors", static_cast<qint64>(sectors)},
                 {"sectors_sent", static_cast<qint64>(core::SectorsSent.load())},
                 {"blocks", result.blocks},
                 {"upload_ms", static_cast<qint64>(result.uploadTime.count())},
                 {"frames_sent", static_cast<qint64>(framesSent)}});
    core::StopAndJoin(core::SendThread);
    core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
    return done ? 0 : 1;
}

}  // namespace probe
