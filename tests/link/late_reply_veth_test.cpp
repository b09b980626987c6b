// The same late, repeated and lost replies over raw Ethernet: the simulated
// card runs on a veth end in a namespace the test makes (as root; skipped with
// its reason otherwise), and its wire holds frames back, repeats answers and
// loses chosen block requests once. The transfer is done only when the card
// holds the file. The wire runs in real time, and the transfer on a clock ten
// times as fast: its waits and its late-reply limit take a tenth of the time.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "../support/qt_app.h"
#include "../support/raw_upload.h"
#include "../support/veth_namespace.h"
#include "core/globals.h"
#include "link/mac_address.h"
#include "link/reply_ledger.h"
#include "link/send_data.h"
#include "platform/dialogs.h"
#include "platform/globals.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

constexpr char kCardMac[] = "00:11:22:33:44:77";

struct WireCase {
    const char* name;
    int delayMs;
    std::vector<int> dropBlocks;  // card sectors
    int repeatMs = -1;            // every answer again this much later
    QString holdAnswer;           // "SECTOR:MS"
    bool mayFail = false;         // whether failing with a message is a right end
};

class LateRepliesOverVeth : public testing::TestWithParam<WireCase> {};

TEST_P(LateRepliesOverVeth, ABlockIsDoneOnlyWhenTheCardHoldsIt) {
    testsupport::EnsureQtApp<QCoreApplication>();
    testsupport::VethCapture capture("lr");
    if (const std::string why = capture.SetUp(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(capture.hostMac.has_value());

    QTemporaryDir dir;
    const QString dump = dir.filePath("card.json");
    QStringList options{"--mac", kCardMac,          "--dump",
                        dump,    "--wire-delay-ms", QString::number(GetParam().delayMs)};
    for (int sector : GetParam().dropBlocks) options << "--drop-block" << QString::number(sector);
    if (GetParam().repeatMs >= 0)
        options << "--repeat-answers-ms" << QString::number(GetParam().repeatMs);
    if (!GetParam().holdAnswer.isEmpty()) options << "--hold-answer" << GetParam().holdAnswer;
    QProcess card;
    ASSERT_TRUE(testsupport::StartCardInNamespace(card, capture.veth, CARDSIM_PROGRAM, options))
        << card.readAllStandardError().toStdString();

    // Twenty whole blocks and a short last one: card sectors 3840-3880.
    std::vector<uint8_t> file(20 * 1024 + 512);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i / 512 * 11 + i);
    const TransferPlan plan = testsupport::RawUploadPlan(dir, kCardMac, *capture.hostMac, file);

    platform::ScopedScriptedDialogs dialogs;
    core::SectorsSent = 0;
    platform::ScaledClock clock(10);
    TransferResult result;
    ASSERT_TRUE(testsupport::RunTransfer(plan, result, &clock, std::make_shared<ReplyLedger>()));

    const testsupport::CardStorage storage = testsupport::EndCardAndReadStorage(card, dump);
    ASSERT_TRUE(storage.ended);
    const bool holdsFile = storage.first == 3840 && storage.bytes.size() >= file.size() &&
                           std::equal(file.begin(), file.end(), storage.bytes.begin());
    if (result.end == TransferEnd::Done) {
        EXPECT_TRUE(holdsFile) << "done, but the card does not hold the file";
        EXPECT_EQ(result.blocks, 21);
    } else {
        EXPECT_TRUE(GetParam().mayFail) << result.message;
        EXPECT_EQ(result.end, TransferEnd::Failed);
        EXPECT_FALSE(result.message.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnTheWire, LateRepliesOverVeth,
    testing::Values(WireCase{"SlowWithTheLastBlockLostOnce", 120, {3880}},
                    WireCase{"SlowWithAMiddleBlockLostOnce", 120, {3842}},
                    WireCase{"DelayShorterThanTheWait", 30, {}},
                    // Every answer twice, 10 ms apart, and a block's first request lost.
                    WireCase{"RepeatedAnswersWithALostBlock", 0, {3870}, 10, {}, true},
                    // A block's first answer held 6.5 s and 20 s (in the
                    // program's time) and the next block's first request lost.
                    WireCase{"HeldAnswerThenALostBlock", 0, {3852}, -1, "3850:650"},
                    WireCase{"LongHeldAnswerThenALostBlock", 0, {3852}, -1, "3850:2000"}),
    [](const testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cardlink
