// The same late and lost replies over raw Ethernet: the simulated card runs
// on a veth end in a namespace the test makes (as root; skipped with its
// reason otherwise), and its wire holds every frame back and loses chosen
// block requests once. The transfer is done only when the card holds the file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../support/qt_app.h"
#include "../support/raw_upload.h"
#include "../support/veth_namespace.h"
#include "core/globals.h"
#include "link/mac_address.h"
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
};

class LateRepliesOverVeth : public testing::TestWithParam<WireCase> {};

// The transfer's waits run four times faster than real time, and the wire's
// delay is shortened as much: the card answers in real time.
constexpr int kSpeed = 4;

TEST_P(LateRepliesOverVeth, ABlockIsDoneOnlyWhenTheCardHoldsIt) {
    testsupport::EnsureQtApp<QCoreApplication>();
    testsupport::VethCapture capture("lr");
    if (const std::string why = capture.SetUp(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(capture.hostMac.has_value());

    QTemporaryDir dir;
    const QString dump = dir.filePath("card.json");
    QStringList options{"--mac", kCardMac,          "--dump",
                        dump,    "--wire-delay-ms", QString::number(GetParam().delayMs / kSpeed)};
    for (int sector : GetParam().dropBlocks) options << "--drop-block" << QString::number(sector);
    QProcess card;
    ASSERT_TRUE(testsupport::StartCardInNamespace(card, capture.veth, CARDSIM_PROGRAM, options))
        << card.readAllStandardError().toStdString();

    // Two whole blocks and a short last one: card sectors 3840-3844.
    std::vector<uint8_t> file(2 * 1024 + 512);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i / 512 * 11 + i);
    const TransferPlan plan = testsupport::RawUploadPlan(dir, kCardMac, *capture.hostMac, file);

    platform::ScopedScriptedDialogs dialogs;
    core::SectorsSent = 0;
    TransferResult result;
    platform::ScaledClock clock(kSpeed);
    ASSERT_TRUE(testsupport::RunTransfer(plan, 180000, result, &clock));

    const testsupport::CardStorage storage = testsupport::EndCardAndReadStorage(card, dump, 10000);
    ASSERT_TRUE(storage.ended);
    const bool holdsFile = storage.first == 3840 && storage.bytes.size() >= file.size() &&
                           std::equal(file.begin(), file.end(), storage.bytes.begin());
    if (result.end == TransferEnd::Done) {
        EXPECT_TRUE(holdsFile) << "done, but the card does not hold the file";
    } else {
        EXPECT_EQ(result.end, TransferEnd::Failed);
        EXPECT_EQ(result.message, "通讯超时!");
    }
    EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
    EXPECT_EQ(result.blocks, 3);
}

INSTANTIATE_TEST_SUITE_P(OnTheWire, LateRepliesOverVeth,
                         testing::Values(WireCase{"SlowWithTheLastBlockLostOnce", 1200, {3844}},
                                         WireCase{"SlowWithAMiddleBlockLostOnce", 1200, {3842}},
                                         WireCase{"DelayShorterThanTheWait", 300, {}}),
                         [](const testing::TestParamInfo<WireCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cardlink
