#pragma once
// An offline upload by raw Ethernet to a simulated card on a veth end, as the
// veth tests of the transfer run it: the plan of a "MAC" screen bound to the
// card, one transfer thread run to its end, and the card's storage read back
// from its dump once its input is closed.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "link/mac_address.h"
#include "link/send_data.h"
#include "platform/adapters.h"
#include "process_wait.h"

namespace testsupport {

// A 脱机+单色 QM-D screen bound to `cardMac`, its data file written into `dir`.
inline cardlink::TransferPlan RawUploadPlan(const QTemporaryDir& dir, const char* cardMac,
                                            const platform::MacAddress& hostMac,
                                            const std::vector<uint8_t>& file) {
    cardlink::TransferPlan plan;
    plan.model = "QM-D";
    plan.mode = "脱机+单色";
    plan.linkType = "MAC";
    plan.boundCard = cardMac;
    plan.localMac = cardlink::MacToText(hostMac);
    plan.password = "888888";
    plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
    std::ofstream(plan.dataFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return plan;
}

// Runs one transfer of `plan` whose data is ready, to its end; a failure
// when it has not ended by the time the test's waits give up.
inline ::testing::AssertionResult RunTransfer(
    const cardlink::TransferPlan& plan, cardlink::TransferResult& result,
    platform::WaitClock* clock = nullptr,
    std::shared_ptr<cardlink::ReplyLedger> replies = nullptr) {
    cardlink::SendDataSetup setup;
    setup.plan = plan;
    setup.clock = clock;
    setup.replies = std::move(replies);
    setup.waitForData = [](const std::function<bool()>&) { return true; };
    cardlink::SendData thread(std::move(setup));
    thread.start();
    const GiveUp giveUp = WaitsGiveUp();
    const auto left = giveUp.at - WaitClock::now();
    if (!thread.wait(QDeadlineTimer(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(left, WaitClock::duration::zero()))))) {
        thread.requestInterruption();
        thread.wait();
        return ::testing::AssertionFailure() << "gave up waiting for the transfer to "
                                             << plan.boundCard << " to end (" << giveUp.why << ")";
    }
    result = thread.Result();
    return ::testing::AssertionSuccess();
}

// What the card wrote into its dump when its input closed.
struct CardStorage {
    bool ended = false;
    int first = -1;  // the card sector of storage's first byte
    std::vector<uint8_t> bytes;
};

inline CardStorage EndCardAndReadStorage(QProcess& card, const QString& dump) {
    CardStorage storage;
    card.closeWriteChannel();  // the card writes its dump and ends
    const ::testing::AssertionResult ended = WaitForEnd(card, "the card, its input closed");
    EXPECT_TRUE(ended);
    storage.ended = static_cast<bool>(ended);
    QFile json(dump);
    if (!storage.ended || !json.open(QIODevice::ReadOnly)) return storage;
    const QJsonObject state = QJsonDocument::fromJson(json.readAll()).object();
    storage.first = state["storage_first"].toInt(-1);
    const QByteArray hex = QByteArray::fromHex(state["storage"].toString().toLatin1());
    storage.bytes.assign(hex.begin(), hex.end());
    return storage;
}

}  // namespace testsupport
