/*
 * Runs two developer commands against the control card: an SRAM test that sends the test picture
 * from the given folder, and a raw send of a command frame on an adapter. Each one first takes the
 * exchange lock, which lasts until the function returns, so opening the link, sending and waiting
 * for a reply all happen under it. Each step that fails shows its message and ends the command.
 */
#include "ui/developer_commands.h"

#include <QDir>
#include <QImage>

#include "link/card_command_link.h"
#include "link/developer_tests.h"
#include "link/globals.h"
#include "link/messages.h"
#include "core/file_io.h"
#include "platform/dialogs.h"
#include "platform/globals.h"

namespace ui {

namespace {

constexpr char kBusy[] = "正在与控制卡通讯,请稍候!";

}  // namespace

void RunSramTestCommand(core::Scrn& screen, const std::string& pictureFolder,
                        const cardlink::PollPolicy& replyWait) {
    // When another exchange holds the lock, the user sees only the busy message and no link is
    // opened.
    const auto lock = cardlink::ExchangeLock::TryAcquire();
    if (!lock) return platform::ShowMessage(kBusy);
    cardlink::CardCommandLink opened = cardlink::OpenCardCommandLink(
        screen, cardlink::RawExchange::SramTest, platform::Pcap, platform::AdapterList);
    if (!opened.link) return platform::ShowMessage(opened.error);
    const QString path =
        QDir(QString::fromStdString(pictureFolder)).filePath(cardlink::kTestPictureName);
    // Nothing goes to the card without its test picture.
    const auto read = core::ReadValidPicture(path.toStdString());
    if (!read.ok()) return platform::ShowMessage(read.failure().message);
    const QImage& picture = read.value();
    cardlink::CommandFrame frame;
    // The frame is addressed from the card and local addresses that the opened link reports.
    frame.SetAddresses(opened.card, opened.local);
    const cardlink::SramTestResult r =
        cardlink::RunSramTest(*opened.link, frame, screen.connected, picture, {}, replyWait);
    // Success shows the test's message under the timing caption; a failed test shows its message
    // as an error.
    if (r.ok)
        platform::ShowNotice(r.message, cardlink::kTimingCaption);
    else
        platform::ShowMessage(r.message);
}

void SendRawFrameCommand(const cardlink::CommandFrame& frame) {
    const auto lock = cardlink::ExchangeLock::TryAcquire();
    if (!lock) return platform::ShowMessage(kBusy);
    // No adapter chosen means nothing is opened.
    const auto index = cardlink::DeveloperFrameAdapter(platform::AdapterList);
    if (!index) return platform::ShowMessage(cardlink::kNoAdapterFound);
    const platform::Adapter& adapter = platform::AdapterList[*index];
    platform::ShowNotice(adapter.description);
    // An adapter whose MAC cannot be read opens with a default-constructed address.
    const auto mac = platform::AdapterMac(adapter.name);
    auto link = cardlink::RawEthernetLink::Open(
        platform::Pcap, {adapter.name, mac.value_or(cardlink::MacAddress{})},
        cardlink::OpenParametersFor(cardlink::RawExchange::DeveloperFrame));
    if (!link) return platform::ShowMessage(cardlink::kCannotOpenAdapter);
    // A successful send shows nothing beyond the adapter description shown above.
    if (!cardlink::SendDeveloperFrame(*link, frame)) platform::ShowMessage(cardlink::kSendFailed);
}

}  // namespace ui
