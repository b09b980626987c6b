#pragma once
// The transfer thread: one press of 发送 delivers a screen to its card. In the
// offline modes it waits for the offline data file (or a stop), connects and
// uploads the file; in the synchronous modes it streams frames until stopped.
// Every run ends with one TransferResult, published for the progress dialog,
// group control and the unattended mode; messages go through the dialog
// interface, which shows them on the GUI thread.

#include <QThread>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/card_names.h"
#include "link/command_frame.h"
#include "link/frame_link.h"
#include "link/offline_upload.h"
#include "link/raw_ethernet_link.h"
#include "link/relay_login.h"
#include "link/transfer_plan.h"
#include "link/transfer_result.h"

namespace cardlink {

// A transfer that threw ends failed with these words and why.
inline constexpr char kTransferBroke[] = "发送未能完成：";

// A link the thread opened for itself, or why it could not.
struct OpenedTransferLink {
    std::unique_ptr<FrameLink> link;
    std::string error;
};
using TransferLinkOpener = std::function<OpenedTransferLink(const TransferPlan&, TransferLink)>;

// The program's links: raw Ethernet through the adapter matching `BDMAC`, or
// UDP from the program's socket to the card's (or the relay-reported) address.
OpenedTransferLink OpenTransferLink(const TransferPlan& plan, TransferLink kind);
// The same for a raw link opened with the waits of another kind of exchange.
OpenedTransferLink OpenPlannedLink(const TransferPlan& plan, TransferLink kind,
                                   RawExchange exchange);

// The synchronous stream, run once connected; installed by the code that owns
// the frame banks and the hand-off.
using StreamRunner = std::function<TransferResult(const TransferContext&, const TransferPlan&)>;

struct SendDataSetup {
    TransferPlan plan;
    TransferLinkOpener open = OpenTransferLink;
    StreamRunner stream;  // none: a synchronous mode ends failed
    // Waits for the offline data; true when it is ready, false when the wait
    // ended for a stop. Defaults to OfflineDataReadyEvent.
    std::function<bool(const std::function<bool()>& stopRequested)> waitForData;
    // After a wait that ended without data and without a stop: why the data
    // was not made (the build's message, already shown), empty when it was
    // refused as stopped (停止, the card's capacity).
    std::function<std::string()> dataFailure;
    // Once the data is ready: the file the build made, held open, which the
    // upload reads in place of the plan's data file (another copy of the
    // program may build a file of that name meanwhile). Empty: the plan's.
    std::function<std::shared_ptr<const platform::ReadOnlyFile>()> takeData;
    // The clock behind the opened link's waits; none: the link keeps its own
    // (the real one on a real link).
    platform::WaitClock* clock = nullptr;
    std::function<void(std::chrono::milliseconds)>
        sleep;  // defaults to a sleep on the link's clock
    // A "KNW" screen: the relay login runs first and its answer names the
    // card's endpoint (by default the program's own login to the relay of
    // vorlenta.ini, 100 tests 500 ms apart).
    RelayReach relay;
    // RvCommDevice1: a serial-link screen's end command goes through it.
    TRvCommDevice* serialDevice = nullptr;
    // The ledger of the card's replies: by default the card's own, shared
    // with every transfer to it (its times are those of the link's clock).
    std::shared_ptr<ReplyLedger> replies;
    // The folder of the card's record of unanswered sends, kept for the next
    // process (reply_record_keeper.h): the program gives its one folder of
    // notes per user. Empty: they stay in this process.
    std::filesystem::path replyRecords;
    // Where earlier starts may have left such records: taken over as well.
    std::vector<std::filesystem::path> earlierReplyRecords;
};

class SendData : public QThread {
  public:
    explicit SendData(SendDataSetup setup);
    ~SendData() override;

    // The result once the thread ended (Running before).
    TransferResult Result() const;

  protected:
    void run() override;

  private:
    TransferResult Transfer();
    TransferResult TransferOnLink(TransferContext& context, TransferLink kind);
    void Finish(TransferResult result);

    SendDataSetup setup_;
    bool messageShown_ = false;  // the end's message was shown by its maker
    mutable std::mutex mutex_;
    TransferResult result_;
};

// The last transfer's result, published when a transfer ends (Running while
// one runs); the delivery forms and group control poll it.
TransferResult LastTransferResult();
void PublishTransferResult(const TransferResult& result);

// Waits on OfflineDataReadyEvent in short steps so a stop request is heard.
bool WaitForOfflineData(const std::function<bool()>& stopRequested);

}  // namespace cardlink
