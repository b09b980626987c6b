#include "link/send_data.h"

#include <QString>
#include <optional>

#include "core/globals.h"
#include "core/mac_text.h"
#include "core/record_texts.h"
#include "link/card_session.h"
#include "link/globals.h"
#include "link/mac_address.h"
#include "link/messages.h"
#include "link/raw_ethernet_link.h"
#include "link/reply_record_keeper.h"
#include "link/transfer_checks.h"
#include "link/transfer_wait.h"
#include "link/udp_link.h"
#include "platform/dialogs.h"
#include "platform/globals.h"
#include "platform/out_of_memory.h"
#include "platform/worker_faults.h"

namespace cardlink {

namespace {

std::mutex& PublishedMutex() {
    static std::mutex mutex;
    return mutex;
}

TransferResult& Published() {
    static TransferResult result;
    return result;
}

// Asks the relay where a "KNW" screen's card is and points the plan there;
// fails with the message that ends the transfer when no card endpoint came.
core::Result<void> PointAtRelayCard(TransferPlan& plan, RelayReach reach,
                                    const std::function<bool()>& stop) {
    // The login works on a copy: the transfer thread never writes the
    // document's records.
    core::Scrn screen;
    screen.TS = plan.linkType;
    screen.BD = plan.boundCard;
    screen.USER = plan.relayUser;
    screen.USER_MM = plan.relayPassword;
    reach.stopRequested = stop;
    // Each test of the answer is a pause; the wait is named before each.
    const auto pause = reach.wait.pause ? reach.wait.pause : PauseWithEvents;
    const RelayWait bound = reach.wait;
    reach.wait.pause = [pause, bound, tests = 0](std::chrono::milliseconds step) mutable {
        PublishTransferWait({WaitingFor::Relay, ++tests, bound.attempts, 0,
                             (bound.attempts - tests + 1) * bound.step});
        pause(step);
    };
    if (auto reached = ReachThroughRelay(screen, reach); !reached.ok()) return reached;
    bool ok = false;
    const unsigned port = QString::fromStdString(screen.cardPublicPort).toUInt(&ok);
    plan.cardAddress = screen.cardPublicAddress;
    plan.cardPort = ok && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
    return core::Done();
}

TransferResult Failed(std::string message) {
    TransferResult result;
    result.end = TransferEnd::Failed;
    result.message = std::move(message);
    return result;
}

}  // namespace

TransferResult LastTransferResult() {
    std::lock_guard lock(PublishedMutex());
    return Published();
}

void PublishTransferResult(const TransferResult& result) {
    std::lock_guard lock(PublishedMutex());
    Published() = result;
}

bool WaitForOfflineData(const std::function<bool()>& stopRequested) {
    while (!stopRequested()) {
        if (core::OfflineDataReadyEvent.Wait(std::chrono::milliseconds(50))) return true;
    }
    return false;
}

SendData::SendData(SendDataSetup setup) : setup_(std::move(setup)) {
    if (!setup_.waitForData) setup_.waitForData = WaitForOfflineData;
    PublishTransferResult({});
    PublishTransferWait({});
}

SendData::~SendData() {
    requestInterruption();
    wait();
}

TransferResult SendData::Result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

void SendData::run() {
    // Whatever the transfer throws ends it failed, saying why, as any other
    // failed send: the program and the user's work go on.
    platform::RunOrSayWhy(
        [this] {
            // One exchange at a time: the window's card commands refuse meanwhile.
            const ExchangeLock lock = ExchangeLock::Acquire();
            Finish(Transfer());
        },
        [this](const std::string& why) { Finish(Failed(kTransferBroke + why)); });
}

void SendData::Finish(TransferResult result) {
    if (result.end == TransferEnd::Running) result.end = TransferEnd::Done;
    // Whatever a stop request cut short ends as stopped, without a box: the
    // user asked for it.
    if (isInterruptionRequested() && result.end == TransferEnd::Failed) {
        result.end = TransferEnd::Stopped;
        result.message.clear();
    }
    // The unattended mode shows a transfer's message in its own status line:
    // nobody is there to close a box.
    if (!result.message.empty() && !messageShown_ && !core::UnattendedMode)
        platform::ShowOutcome(result.end == TransferEnd::Done, result.message);
    {
        std::lock_guard lock(mutex_);
        result_ = result;
    }
    PublishTransferWait({});
    PublishTransferResult(result);
    if (IsOfflineMode(setup_.plan.mode)) core::SendFinished = 1;
}

TransferResult SendData::Transfer() {
    platform::RunWorkerFault(platform::WorkerFaultSeams().transfer);
    TransferPlan& plan = setup_.plan;
    const auto stop = [this] { return isInterruptionRequested(); };
    const bool offline = IsOfflineMode(plan.mode);
    if (offline && !setup_.waitForData(stop)) {
        // A refused, failed or cancelled build never connects.
        const std::string failure = !stop() && setup_.dataFailure ? setup_.dataFailure() : "";
        if (!failure.empty()) {
            messageShown_ = true;
            return Failed(failure);
        }
        TransferResult stopped;
        stopped.end = TransferEnd::Stopped;
        return stopped;
    }
    if (offline && setup_.takeData) {
        plan.data = setup_.takeData();
        if (!plan.data) return Failed(kDataFileUnreadable);
    }
    if (stop()) return {TransferEnd::Stopped};

    // What the send checked before its build, checked again: the plan is
    // the transfer's own. The adapter is matched where the link opens.
    if (std::string refused = TransferRefusal(plan, false); !refused.empty())
        return Failed(std::move(refused));
    const bool serial = LinkOf(plan) == TransferLink::Serial;
    // A serial group send's commands go over the screen's network link; only
    // the end command goes through the serial device.
    const TransferLink kind = serial ? NetworkLinkOf(plan) : LinkOf(plan);
    if (plan.linkType == core::texts::kLinkRelay && kind == TransferLink::Udp) {
        if (const auto reached = PointAtRelayCard(plan, setup_.relay, stop); !reached.ok()) {
            if (stop()) return {TransferEnd::Stopped};
            return Failed(reached.failure().message);
        }
    }
    OpenedTransferLink opened = setup_.open(plan, kind);
    if (!opened.link) return Failed(opened.error);
    if (setup_.clock) opened.link->SetClock(*setup_.clock);
    FrameLink& onLink = *opened.link;
    std::function<void(std::chrono::milliseconds)> sleep = setup_.sleep;
    if (!sleep) sleep = [&onLink](std::chrono::milliseconds ms) { onLink.Clock().Sleep(ms); };

    CommandFrame frame(32000);
    // A UDP card may be named by its address alone: the frame then names no MAC.
    const MacAddress card =
        plan.broadcast ? kBroadcastMac : core::ParseMac(plan.boundCard).value_or(MacAddress{});
    frame.SetAddresses(card, opened.link->LocalMac());
    TransferContext context{onLink, frame, kind, plan.broadcast, stop, sleep, &core::SectorsSent};
    context.serialLink = serial;
    context.serialDevice = setup_.serialDevice;
    context.waiting = PublishTransferWait;
    context.sectorsTotal = &core::SectorsWritten;
    const CardNames names = CardNamesOf(plan, kind);
    context.replies = setup_.replies ? setup_.replies : CardLedger(names);
    // What an earlier process left unanswered counts as this one's own
    // earlier sends; the record stays true before every send, so what this
    // one leaves, however it ends, goes on to the next. A transfer that
    // cannot keep the record sends nothing.
    std::optional<ReplyRecordKeeper> record;
    std::string unkept;
    if (!setup_.replyRecords.empty()) {
        auto opened = ReplyRecordKeeper::Open(setup_.replyRecords, names, MostOpenSends(),
                                              BootClockOfThisBoot(), setup_.earlierReplyRecords);
        if (!opened.ok()) return Failed(opened.failure().message);
        record.emplace(std::move(opened).value());
        record->TakeOver(*context.replies, onLink.Clock().Now());
        context.beforeSend = [&](int sendKind, size_t copies, std::optional<long> address) {
            unkept = record->BeforeSend(*context.replies, onLink.Clock().Now(), sendKind, copies,
                                        address);
            return unkept.empty();
        };
        // A failed write ahead is written again before the send, which
        // then says why.
        context.ahead = [&](int sendKind, std::optional<long> address) {
            record->Ahead(*context.replies, onLink.Clock().Now(), sendKind, address);
        };
    }
    TransferResult result = TransferOnLink(context, kind);
    // The serial device's layer that stopped under the end command says why.
    if (serial && setup_.serialDevice != nullptr && result.end != TransferEnd::Stopped)
        if (std::string failure = setup_.serialDevice->Failure(); !failure.empty()) {
            result.end = TransferEnd::Failed;
            result.message = std::move(failure);
        }
    if (record) {
        // Only the tidying can fail here: the record then still holds at
        // least what is open.
        record->Leave(*context.replies, onLink.Clock().Now());
        if (!unkept.empty()) {
            result.end = TransferEnd::Failed;
            result.message = unkept;
        }
    }
    result.unanswered = static_cast<int>(context.replies->Open(onLink.Clock().Now()));
    return result;
}

TransferResult SendData::TransferOnLink(TransferContext& context, TransferLink kind) {
    const TransferPlan& plan = setup_.plan;
    context.serial = context.replies->NextSerial();
    context.repeatsBefore = RepeatedReplies(*context.replies);
    context.lateBefore = LateReplies(*context.replies);
    context.lateFramesBefore = LateFrameReplies(*context.replies);
    uint8_t connected = 0;
    TransferResult result = ConnectForTransfer(context, plan, connected);
    if (result.end != TransferEnd::Running) return result;
    if (IsSynchronousMode(plan.mode)) {
        if (!setup_.stream) return Failed("通讯超时!");
        return setup_.stream(context, plan);
    }
    TransferResult uploaded = UploadOfflineFile(context, plan);
    uploaded.timeouts += result.timeouts;
    return uploaded;
}

OpenedTransferLink OpenTransferLink(const TransferPlan& plan, TransferLink kind) {
    return OpenPlannedLink(plan, kind, RawExchange::Transfer);
}

OpenedTransferLink OpenPlannedLink(const TransferPlan& plan, TransferLink kind,
                                   RawExchange exchange) {
    OpenedTransferLink opened;
    if (kind == TransferLink::Raw) {
        const auto adapter = MatchAdapter(platform::AdapterList, plan.localMac);
        if (!adapter) {
            opened.error = kNoMatchingAdapter;
            return opened;
        }
        auto raw = RawEthernetLink::Open(platform::Pcap, *adapter, OpenParametersFor(exchange));
        if (!raw) {
            opened.error = kCannotOpenAdapter;
            return opened;
        }
        raw->ExpectCard(plan.broadcast ? std::nullopt : core::ParseMac(plan.boundCard));
        opened.link = std::move(raw);
        return opened;
    }
    std::string error;
    auto udp = UdpLink::Open(UdpBindSetting(), &error);
    if (!udp) {
        opened.error = error;
        return opened;
    }
    udp->SetCard({plan.cardAddress, plan.cardPort});
    opened.link = std::move(udp);
    return opened;
}

}  // namespace cardlink
