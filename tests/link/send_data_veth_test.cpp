// One offline upload by raw Ethernet, as 发送 runs it for a "MAC" screen: the
// transfer thread matches the adapter by BDMAC and writes the file to a
// simulated card across a veth pair in a namespace the test makes (as root;
// skipped with its reason otherwise). The card's storage must equal the file.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <thread>

#include "../support/qt_app.h"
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
    TransferPlan plan;
    plan.model = "QM-D";
    plan.mode = "脱机+单色";
    plan.linkType = "MAC";
    plan.boundCard = kCardMac;
    plan.localMac = MacToText(hostMac);
    plan.password = "888888";
    plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
    std::ofstream(plan.dataFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    platform::ScopedScriptedDialogs dialogs;
    core::SectorsSent = 0;
    SendDataSetup setup;
    setup.plan = plan;
    setup.waitForData = [](const std::function<bool()>&) { return true; };
    SendData thread(std::move(setup));
    thread.start();
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_EQ(thread.Result().end, TransferEnd::Done) << thread.Result().message;
    EXPECT_EQ(thread.Result().blocks, 6);
    EXPECT_EQ(core::SectorsSent.load(), 12);
    EXPECT_TRUE(dialogs->messages.empty());

    std::this_thread::sleep_for(100ms);  // the end command needs no answer
    card.closeWriteChannel();            // the card writes its dump and ends
    ASSERT_TRUE(card.waitForFinished(5000));
    QFile json(dump);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(json.readAll()).object();
    EXPECT_EQ(state["storage_first"].toInt(), 3840);
    const QByteArray storage = QByteArray::fromHex(state["storage"].toString().toLatin1());
    ASSERT_GE(static_cast<size_t>(storage.size()), file.size());
    EXPECT_EQ(
        std::vector<uint8_t>(storage.begin(), storage.begin() + static_cast<long>(file.size())),
        file);
    // The short last block went out zero-filled.
    for (qsizetype i = static_cast<qsizetype>(file.size()); i < storage.size(); ++i)
        ASSERT_EQ(storage[i], 0) << "at " << i;
}

}  // namespace
}  // namespace cardlink
