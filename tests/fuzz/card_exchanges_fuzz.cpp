// The card's side of every exchange comes from the input: after each frame
// the program sends, the next script record says what the card answers (a
// reply of the table, its password, a version, a settings block, raw bytes,
// nothing), from which sender, and how many reads later. The exchanges run
// over the in-memory link: the transfer's connect, password query, offline
// mode and blocks; the settings read; the firmware version; discovery.
// Properties: nothing is taken as the card's answer that the card did not
// send to that very request, a transfer never says done for a block the card
// did not confirm, and discovery lists each card once.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "link/card_discovery.h"
#include "link/fake_link.h"
#include "link/maintenance_exchange.h"
#include "link/offline_upload.h"
#include "link/reply_table.h"
#include "link/settings_exchange.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;

constexpr MacAddress kLocal{0x02, 0, 0, 0, 0, 0x01};
constexpr MacAddress kCard{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr MacAddress kOther{0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
constexpr char kPassword[] = "888888";
constexpr size_t kBlocks = 3;

class Script {
  public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    void Fill(std::span<uint8_t> out) {
        for (uint8_t& b : out) b = Byte();
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// What the card sent, and to which request.
struct Delivered {
    std::vector<uint8_t> frame;
    MacAddress from;
    std::vector<uint8_t> request;  // bytes 42-49 of the frame it answered
};

std::vector<uint8_t> ReplyFrame(const MacAddress& from, std::span<const uint8_t> request) {
    std::vector<uint8_t> frame(kReplyTextOffset, 0);
    std::copy(kLocal.begin(), kLocal.end(), frame.begin());
    std::copy(from.begin(), from.end(), frame.begin() + 6);
    frame[12] = 0x55;
    frame[13] = 0xAA;
    if (request.size() > kCommandOffset) frame[kCommandOffset] = request[kCommandOffset];
    return frame;
}

// One card answer to the request just sent, or none.
void Answer(Script& script, std::span<const uint8_t> request, FakeLink& link,
            std::vector<Delivered>& delivered) {
    if (script.Empty()) return;
    const uint8_t op = script.Byte();
    const MacAddress from = (op & 0x80) ? ((op & 0x40) ? kOther : MacAddress{}) : kCard;
    std::vector<uint8_t> frame = ReplyFrame(from, request);
    switch (op % 6) {
        case 0:
            return;  // the card stays silent
        case 1: {    // a text of the table, its count in byte 43
            const auto table = ReplyTable();
            const Reply reply = table[script.Byte() % table.size()].reply;
            const std::string& text = ReplyGbk(reply);
            frame[43] = static_cast<uint8_t>(CompareLength(reply));
            frame.insert(frame.end(), text.begin(), text.end());
            break;
        }
        case 2: {  // the password
            const auto bytes = PasswordBytes(kPassword);
            frame.insert(frame.end(), bytes.begin(), bytes.end());
            break;
        }
        case 3: {  // a firmware version
            std::array<uint8_t, 20> version{};
            script.Fill(version);
            frame.insert(frame.end(), version.begin(), version.end());
            break;
        }
        case 4: {  // a settings block
            frame.resize(kReplyTextOffset + kSettingsBlockSize);
            script.Fill(std::span(frame).subspan(kReplyTextOffset));
            break;
        }
        default: {  // raw bytes, any length
            frame.resize(script.Byte() * 3u);
            script.Fill(frame);
            break;
        }
    }
    // A few bytes changed anywhere, and a late arrival now and then.
    for (int flips = script.Byte() % 4; flips > 0 && !frame.empty(); --flips) {
        const size_t at = (script.Byte() * 7u) % frame.size();
        frame[at] = script.Byte();
    }
    const uint8_t timing = script.Byte();
    const int afterReads = timing % 8 == 7 ? script.Byte() : 0;
    Delivered d{frame, from, {}};
    if (request.size() >= kHeaderSize)
        d.request.assign(request.begin() + kCommandOffset, request.begin() + kHeaderSize);
    delivered.push_back(d);
    link.Deliver(std::move(frame), from, afterReads);
}

// Whether the card sent a frame the judge accepts in answer to a request
// with this code (and address words, when given).
template <typename Judge>
bool CardAnswered(const std::vector<Delivered>& delivered, uint8_t code, Judge judge,
                  const std::vector<uint8_t>* request = nullptr) {
    return std::any_of(delivered.begin(), delivered.end(), [&](const Delivered& d) {
        return d.from == kCard && !d.request.empty() && d.request[0] == code &&
               (request == nullptr || d.request == *request) && judge(d.frame);
    });
}

const std::filesystem::path& DataFile() {
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("vorlenta_fuzz_upload_" + std::to_string(::getpid()) + ".bin");
        std::ofstream(p, std::ios::binary) << std::string(kBlocks * 1024 - 512, 'x');
        return p;
    }();
    return path;
}

void Transfer(Script& script, FakeLink& link, const std::vector<Delivered>& delivered,
              uint8_t flags) {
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
    if (kind == TransferLink::Udp)
        Check(CardAnswered(delivered, 0x14, [](std::span<const uint8_t> f) {
            return PasswordReplyMatches(f, kPassword);
        }));
    (void)script;

    const TransferResult upload = UploadOfflineFile(context, plan);
    Check(upload.blocks >= 0 && static_cast<size_t>(upload.blocks) <= kBlocks);
    Check(sectors == 2 * upload.blocks);
    if (upload.end == TransferEnd::Done) Check(static_cast<size_t>(upload.blocks) == kBlocks);
    if (sendAll) return;
    if (upload.blocks > 0)
        Check(CardAnswered(delivered, 0x0A, [](std::span<const uint8_t> f) {
            return ReplyMatches(f, Reply::OfflineMode);
        }));
    // Each block counted was confirmed by the card in answer to that block.
    const std::array written{Reply::SdWritten, Reply::FlashWritten};
    for (int k = 0; k < upload.blocks; ++k) {
        const uint32_t sector = 3840 + 2 * static_cast<uint32_t>(k);
        frame.SetCommand(Command::WriteBlock, SectorLow(sector), SectorHigh(sector));
        const auto header = frame.Bytes().subspan(kCommandOffset, kHeaderSize - kCommandOffset);
        const std::vector<uint8_t> request(header.begin(), header.end());
        Check(CardAnswered(
            delivered, 0x03,
            [&](std::span<const uint8_t> f) { return ReplyMatchesAny(f, written); }, &request));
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
    std::vector<Delivered> delivered;
    FakeLink link(kLocal);
    link.KeepSent(false);
    link.SetResponder(
        [&](std::span<const uint8_t> raw, FakeLink& l) { Answer(script, raw, l, delivered); });
    switch (exchange) {
        case 0:
            Transfer(script, link, delivered, flags);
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
