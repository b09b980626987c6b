// Whether a reply came before a send or after it decides whether it may answer
// that send, and no clock that can be set has a say in it: the real-time
// clock, set back or forward between a repeated reply and the next send (by
// the user, or a time service), must never make the repeat pass for the
// answer to a request that was lost.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <numeric>

#include "../support/real_time_shift.h"
#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/fake_link.h"
#include "link/messages.h"
#include "link/offline_upload.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kRepeatedSector = 3840;  // the first block: answered twice
constexpr uint32_t kLostSector = 3842;      // the second: its first request lost

bool IsBlockAt(std::span<const uint8_t> raw, uint32_t sector) {
    return raw.size() > kCommandOffset + 3 && raw[kCommandOffset] == 0x03 &&
           static_cast<uint32_t>(raw[kCommandOffset + 2] | raw[kCommandOffset + 3] << 8) == sector;
}

TEST(SetClock, TheTestsShiftMovesTheRealTimeClockAndNoOther) {
    testsupport::ScopedRealTimeShift shift;
    const auto real = std::chrono::system_clock::now();
    const auto steady = std::chrono::steady_clock::now();
    shift.Set(-1h);
    EXPECT_LT(std::chrono::system_clock::now(), real - 59min);
    EXPECT_GE(std::chrono::steady_clock::now(), steady);
    shift.Set(1h);
    EXPECT_GT(std::chrono::system_clock::now(), real + 59min);
}

struct UploadEnd {
    TransferResult result;
    bool lostBlockStored = false;  // the card holds the lost block's bytes
};

// An upload of four blocks to the simulated card whose first block's answer
// the network repeats at once and whose second block's first request it
// loses. The real-time clock reads `atRepeat` off when the repeat comes and
// `atSend` off from the lost request's send on.
UploadEnd RepeatThenLoseWhileTheClockIsSet(std::chrono::nanoseconds atRepeat,
                                           std::chrono::nanoseconds atSend) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("显示屏0.bin").toStdString();
    std::vector<uint8_t> bytes(4 * 1024);
    std::iota(bytes.begin(), bytes.end(), uint8_t{7});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    testsupport::ScopedRealTimeShift shift;
    shift.Set(atRepeat);
    cardsim::CardSimulator card;
    FakeLink link;
    link.ExpectCard(card.Config().mac);
    link.SetResponder([&card, lost = false](std::span<const uint8_t> raw, FakeLink& on) mutable {
        if (IsBlockAt(raw, kLostSector) && !lost) {
            lost = true;  // neither written nor answered
            return;
        }
        for (cardsim::Answer& answer : card.Receive(raw)) {
            if (IsBlockAt(raw, kRepeatedSector)) on.Deliver(answer.frame, card.Config().mac);
            on.Deliver(std::move(answer.frame), card.Config().mac);
        }
    });
    CommandFrame frame(32000);
    frame.SetAddresses(card.Config().mac, link.LocalMac());
    TransferPlan plan;
    plan.model = "QM-B";
    plan.mode = "脱机+双色";
    plan.linkType = "IP";
    plan.password = card.Config().password;
    plan.dataFile = file;
    TransferContext context{
        link, frame, TransferLink::Udp, false, {}, [](std::chrono::milliseconds) {}, nullptr};
    context.serial = context.replies->NextSerial();
    // The clock is set between the repeat and the lost request's send.
    context.beforeSend = [&](int, size_t, std::optional<long> address) {
        if (address == kLostSector) shift.Set(atSend);
        return true;
    };
    UploadEnd end;
    uint8_t connected = 0;
    end.result = ConnectForTransfer(context, plan, connected);
    if (end.result.end == TransferEnd::Running) end.result = UploadOfflineFile(context, plan);
    const auto first = card.Sector(kLostSector);
    const auto second = card.Sector(kLostSector + 1);
    end.lostBlockStored = first && second &&
                          std::equal(first->begin(), first->end(), &bytes[1024]) &&
                          std::equal(second->begin(), second->end(), &bytes[1536]);
    return end;
}

TEST(SetClock, ARepeatBeforeASendNeverAnswersItHoweverTheRealTimeClockIsSet) {
    const struct {
        const char* name;
        std::chrono::nanoseconds atRepeat;
        std::chrono::nanoseconds atSend;
    } cases[] = {
        {"left alone", 0s, 0s},
        {"set back an hour", 0s, -1h},
        {"set back a second", 0s, -1s},
        {"set forward an hour", 0s, 1h},
        {"ahead at the repeat, then set right", 1h, 0s},
        {"behind at the repeat, then set right", -1h, 0s},
    };
    for (const auto& c : cases) {
        const UploadEnd end = RepeatThenLoseWhileTheClockIsSet(c.atRepeat, c.atSend);
        if (end.result.end == TransferEnd::Done)
            ADD_FAILURE() << c.name << ": done, but the card never got the lost block";
        EXPECT_EQ(end.result.end, TransferEnd::Failed) << c.name;
        // Read before the send, the repeat is one reply too many.
        EXPECT_EQ(end.result.message, kRepliesRepeated) << c.name;
        EXPECT_FALSE(end.lostBlockStored) << c.name;
    }
}

}  // namespace
}  // namespace cardlink
