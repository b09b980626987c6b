#pragma once
// An offline upload by raw Ethernet to a simulated card on a veth end, as the
// veth tests of the transfer run it: the plan of a "MAC" screen bound to the
// card, one transfer thread run to its end, and the card's storage read back
// from its dump once its input is closed.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "link/mac_address.h"
#include "link/send_data.h"
#include "platform/adapters.h"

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

// Runs one transfer of `plan` whose data is ready; false when it does not end
// within `waitMs`.
inline bool RunTransfer(const cardlink::TransferPlan& plan, unsigned long waitMs,
                        cardlink::TransferResult& result, platform::WaitClock* clock = nullptr) {
    cardlink::SendDataSetup setup;
    setup.plan = plan;
    setup.clock = clock;
    setup.waitForData = [](const std::function<bool()>&) { return true; };
    cardlink::SendData thread(std::move(setup));
    thread.start();
    if (!thread.wait(waitMs)) {
        thread.requestInterruption();
        thread.wait();
        return false;
    }
    result = thread.Result();
    return true;
}

// What the card wrote into its dump when its input closed.
struct CardStorage {
    bool ended = false;
    int first = -1;  // the card sector of storage's first byte
    std::vector<uint8_t> bytes;
};

inline CardStorage EndCardAndReadStorage(QProcess& card, const QString& dump, int waitMs) {
    CardStorage storage;
    card.closeWriteChannel();  // the card writes its dump and ends
    storage.ended = card.waitForFinished(waitMs);
    QFile json(dump);
    if (!storage.ended || !json.open(QIODevice::ReadOnly)) return storage;
    const QJsonObject state = QJsonDocument::fromJson(json.readAll()).object();
    storage.first = state["storage_first"].toInt(-1);
    const QByteArray hex = QByteArray::fromHex(state["storage"].toString().toLatin1());
    storage.bytes.assign(hex.begin(), hex.end());
    return storage;
}

}  // namespace testsupport
