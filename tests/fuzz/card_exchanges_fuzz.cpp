// The card's side of every exchange comes from the input (scripted_card.h).
// The exchanges run over the in-memory link: the transfer's connect, password
// query, offline mode and blocks; the settings read; the firmware version;
// discovery. Properties: nothing is taken as the card's answer that the card
// did not send to that very request (a block: never the reply to another
// block; the password query: a password reply after it went out, and only when
// none came unasked), a transfer never says done for a block the card did not
// confirm, and discovery lists each card once.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "link/card_discovery.h"
#include "link/fake_link.h"
#include "link/maintenance_exchange.h"
#include "link/offline_upload.h"
#include "link/reply_table.h"
#include "link/settings_exchange.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;
using namespace scriptedcard;

constexpr size_t kBlocks = 3;

// The file the transfers upload, in the target's own folder, which goes with
// the process however it ends.
const std::filesystem::path& DataFile() {
    static const std::filesystem::path path =
        fuzzfiles::WriteFile("upload.bin", std::string(kBlocks * 1024 - 512, 'x'));
    return path;
}

void Transfer(FakeLink& link, const CardLog& log, uint8_t flags) {
    const std::vector<Delivered>& delivered = log.delivered;
    const TransferLink kind = (flags & 1) ? TransferLink::Udp : TransferLink::Raw;
    const bool broadcast = (flags & 2) != 0;
    const bool sendAll = broadcast && kind == TransferLink::Raw;
    // The UDP link takes only the card's address and port, group send or
    // not; raw Ethernet takes any card after a broadcast.
    if (!broadcast || kind == TransferLink::Udp) link.ExpectCard(kCard);
    CommandFrame frame(32000);
    frame.SetAddresses(broadcast ? kBroadcastMac : kCard, kLocal);
    std::atomic<int32_t> sectors{0};
    const TransferContext context{link,        frame,   kind, broadcast, [] { return false; },
                                  [](auto) {}, &sectors};
    TransferPlan plan;
    plan.password = kPassword;
    plan.dataFile = DataFile();
    uint8_t connected = 0;
    const TransferResult connect = ConnectForTransfer(context, plan, connected);
    const auto isConnect = [](std::span<const uint8_t> f) {
        return ReplyMatches(f, Reply::Connected) || ReplyMatches(f, Reply::ConnectRefused);
    };
    if (connected == 1 && !sendAll) Check(CardAnswered(delivered, 0x01, isConnect));
    if (connect.end != TransferEnd::Running) return;
    if (kind == TransferLink::Udp) {
        // The password reply carries no command number: the query takes the
        // card's password reply that comes after it went out, whichever
        // request the card meant it for, as no bookkeeping can tell them
        // apart. What it can tell is a password reply that came before any
        // query was sent: such replies come unasked, so none proves the query.
        const long queried = log.ReadsAtFirst(0x14);
        const auto isPassword = [](const Delivered& d) {
            return d.from == kCard && PasswordReplyMatches(d.frame, kPassword);
        };
        Check(std::none_of(delivered.begin(), delivered.end(), [&](const Delivered& d) {
            return isPassword(d) && d.readableAt < queried;
        }));
        Check(std::any_of(delivered.begin(), delivered.end(), [&](const Delivered& d) {
            return isPassword(d) && d.readableAt >= queried;
        }));
    }

    const TransferResult upload = UploadOfflineFile(context, plan);
    Check(upload.blocks >= 0 && static_cast<size_t>(upload.blocks) <= kBlocks);
    // Two sectors a block; the file's last block is short, one sector.
    const int32_t shortLast = static_cast<size_t>(upload.blocks) == kBlocks ? 1 : 0;
    Check(sectors == 2 * upload.blocks - shortLast);
    if (upload.end == TransferEnd::Done) Check(static_cast<size_t>(upload.blocks) == kBlocks);
    if (sendAll) return;
    // Each step counted was confirmed by the card's reply to that step. A
    // reply carries neither command nor block number: the ledger tells a
    // late reply to another block, but not a block's text the card sent for
    // a request of another command, which stands in for the step it names.
    const auto confirmed = [&](uint8_t code, const std::vector<uint8_t>* request, auto judge) {
        return std::any_of(delivered.begin(), delivered.end(), [&](const Delivered& d) {
            const bool forAnother =
                !d.request.empty() && d.request[0] == code && request && d.request != *request;
            return d.from == kCard && !d.request.empty() && !forAnother && judge(d.frame);
        });
    };
    if (upload.blocks > 0)
        Check(confirmed(0x0A, nullptr, [](std::span<const uint8_t> f) {
            return ReplyMatches(f, Reply::OfflineMode);
        }));
    const std::array written{Reply::SdWritten, Reply::FlashWritten};
    for (int k = 0; k < upload.blocks; ++k) {
        const uint32_t sector = 3840 + 2 * static_cast<uint32_t>(k);
        frame.SetCommand(Command::WriteBlock, SectorLow(sector), SectorHigh(sector));
        const auto header = frame.Bytes().subspan(kCommandOffset, kHeaderSize - kCommandOffset);
        const std::vector<uint8_t> request(header.begin(), header.end());
        Check(confirmed(0x03, &request,
                        [&](std::span<const uint8_t> f) { return ReplyMatchesAny(f, written); }));
    }
}

void SettingsRead(FakeLink& link, const std::vector<Delivered>& delivered) {
    link.ExpectCard(kCard);
    CommandFrame frame(32000);
    frame.SetAddresses(kCard, kLocal);
    uint8_t connected = 0;
    const SettingsReadResult result = ReadCardSettingsBlock(link, frame, connected);
    Check(result.command.ok == result.block.has_value());
    if (!result.block) return;
    Check(CardAnswered(delivered, 0x0B, [&](std::span<const uint8_t> f) {
        return SettingsBlockOf(f) == result.block;
    }));
}

void Version(FakeLink& link, const std::vector<Delivered>& delivered) {
    link.ExpectCard(kCard);
    CommandFrame frame(32000);
    frame.SetAddresses(kCard, kLocal);
    uint8_t connected = 0;
    const CardCommandResult result =
        RunMaintenance(link, frame, connected, MaintenanceCommand::Version, {}, {});
    if (!result.ok) return;
    Check(CardAnswered(delivered, 0x13,
                       [&](std::span<const uint8_t> f) { return VersionText(f) == result.reply; }));
}

void Discovery(FakeLink& link) {
    link.AcceptOnlyAddressedToMe(true);
    CommandFrame frame(32000);
    frame.SetAddresses(kBroadcastMac, kLocal);
    const auto frames = BroadcastFindCards(link, frame, 3);
    std::vector<std::string> lines;
    for (const ReceivedFrame& f : frames) {
        // Only frames addressed to this adapter are any card's answer.
        Check(f.bytes.size() >= 12 && std::equal(kLocal.begin(), kLocal.end(), f.bytes.begin()));
        lines.push_back(ReplyLine(f.bytes));
    }
    const auto unique = RemoveRepeatedCards(lines);
    std::map<std::string, int> seen;
    for (const std::string& line : unique) Check(++seen[CardMacOfLine(line)] == 1);
    for (const std::string& line : lines) Check(seen.count(CardMacOfLine(line)) == 1);
    const DiscoveryOutcome outcome = OutcomeOf(unique);
    Check(outcome.boundLine.empty() == (unique.size() != 1));
    Check(outcome.items.size() == unique.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t exchange = data[0] % 4;
    const uint8_t flags = data[1];
    Script script(data + 2, size - 2);
    CardLog log;
    const std::vector<Delivered>& delivered = log.delivered;
    FakeLink link(kLocal);
    AttachScript(link, script, log);
    switch (exchange) {
        case 0:
            Transfer(link, log, flags);
            break;
        case 1:
            SettingsRead(link, delivered);
            break;
        case 2:
            Version(link, delivered);
            break;
        default:
            Discovery(link);
            break;
    }
    return 0;
}
