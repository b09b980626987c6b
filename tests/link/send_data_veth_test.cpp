// One offline upload by raw Ethernet, as 发送 runs it for a "MAC" screen: the
// transfer thread matches the adapter by BDMAC and writes the file to a
// simulated card across a veth pair in a namespace the test makes (as root;
// skipped with its reason otherwise). The card's storage must equal the file.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>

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

constexpr char kCardMac[] = "00:11:22:33:44:66";

TEST(SendDataOverVeth, UploadsTheFileByRawEthernetAndTheCardHoldsIt) {
    testsupport::EnsureQtApp<QCoreApplication>();
    testsupport::VethCapture capture("sd");
    if (const std::string why = capture.SetUp(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(capture.hostMac.has_value());
    const testsupport::VethNamespace& veth = capture.veth;
    const platform::MacAddress hostMac = *capture.hostMac;

    QTemporaryDir dir;
    const QString dump = dir.filePath("card.json");
    QProcess card;
    ASSERT_TRUE(testsupport::StartCardInNamespace(card, veth, CARDSIM_PROGRAM,
                                                  {"--mac", kCardMac, "--dump", dump}))
        << card.readAllStandardError().toStdString();

    // Five whole blocks and a short last one, each sector told apart.
    std::vector<uint8_t> file(5 * 1024 + 512);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i / 512 * 7 + i);
    const TransferPlan plan = testsupport::RawUploadPlan(dir, kCardMac, hostMac, file);

    platform::ScopedScriptedDialogs dialogs;
    core::SectorsSent = 0;
    TransferResult result;
    ASSERT_TRUE(testsupport::RunTransfer(plan, result));
    EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
    EXPECT_EQ(result.blocks, 6);
    EXPECT_EQ(core::SectorsSent.load(), 11);  // the file's sectors, the last block one
    EXPECT_TRUE(dialogs->messages.empty());

    std::this_thread::sleep_for(100ms);  // the end command needs no answer
    const testsupport::CardStorage storage = testsupport::EndCardAndReadStorage(card, dump);
    ASSERT_TRUE(storage.ended);
    EXPECT_EQ(storage.first, 3840);
    ASSERT_GE(storage.bytes.size(), file.size());
    EXPECT_EQ(std::vector<uint8_t>(storage.bytes.begin(),
                                   storage.bytes.begin() + static_cast<long>(file.size())),
              file);
    // The short last block went out zero-filled.
    for (size_t i = file.size(); i < storage.bytes.size(); ++i)
        ASSERT_EQ(storage.bytes[i], 0) << "at " << i;
}

}  // namespace
}  // namespace cardlink
