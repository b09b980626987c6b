// The same late and lost replies over raw Ethernet: the simulated card runs
// on a veth end in a namespace the test makes (as root; skipped with its
// reason otherwise), and its wire holds every frame back and loses chosen
// block requests once. The transfer is done only when the card holds the file.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fstream>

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

constexpr char kCardMac[] = "00:11:22:33:44:77";

struct WireCase {
    const char* name;
    int delayMs;
    std::vector<int> dropBlocks;  // card sectors
};

class LateRepliesOverVeth : public testing::TestWithParam<WireCase> {};

TEST_P(LateRepliesOverVeth, ABlockIsDoneOnlyWhenTheCardHoldsIt) {
    testsupport::EnsureQtApp<QCoreApplication>();
    testsupport::VethNamespace veth("lr");
    if (const std::string why = veth.Create(); !why.empty()) GTEST_SKIP() << why;
    const testsupport::ScopedCaptureState restore;
    platform::Pcap = platform::PcapApi::Bind();
    if (!platform::Pcap.Loaded())
        GTEST_SKIP() << "libpcap not available: " << platform::Pcap.Error();
    platform::AdapterList = {{veth.hostEnd.toStdString(), "", {}}};
    const auto hostMac = platform::AdapterMac(veth.hostEnd.toStdString());
    ASSERT_TRUE(hostMac.has_value());

    QTemporaryDir dir;
    const QString dump = dir.filePath("card.json");
    QStringList options{"--mac", kCardMac,          "--dump",
                        dump,    "--wire-delay-ms", QString::number(GetParam().delayMs)};
    for (int sector : GetParam().dropBlocks) options << "--drop-block" << QString::number(sector);
    QProcess card;
    ASSERT_TRUE(testsupport::StartCardInNamespace(card, veth, CARDSIM_PROGRAM, options))
        << card.readAllStandardError().toStdString();

    // Two whole blocks and a short last one: card sectors 3840-3844.
    std::vector<uint8_t> file(2 * 1024 + 512);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i / 512 * 11 + i);
    TransferPlan plan;
    plan.model = "QM-D";
    plan.mode = "脱机+单色";
    plan.linkType = "MAC";
    plan.boundCard = kCardMac;
    plan.localMac = MacToText(*hostMac);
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
    ASSERT_TRUE(thread.wait(180000));
    const TransferResult result = thread.Result();

    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().delayMs + 100));
    card.closeWriteChannel();  // the card writes its dump and ends
    ASSERT_TRUE(card.waitForFinished(10000));
    QFile json(dump);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(json.readAll()).object();
    const QByteArray hex = QByteArray::fromHex(state["storage"].toString().toLatin1());
    const std::vector<uint8_t> storage(hex.begin(), hex.end());
    const bool holdsFile = state["storage_first"].toInt() == 3840 &&
                           static_cast<size_t>(storage.size()) >= file.size() &&
                           std::equal(file.begin(), file.end(), storage.begin());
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
