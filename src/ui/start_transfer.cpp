#include "ui/start_transfer.h"

#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "encode/globals.h"
#include "link/frame_stream.h"
#include "link/send_data.h"
#include "link/transfer_checks.h"
#include "platform/app_dir.h"

namespace ui {
namespace {

// The stream's side of the two-bank hand-off with the frame encoder.
class EncoderFrameSource : public cardlink::FrameSource {
  public:
    void Begin() override { compile::BeginFrameStream(); }
    void End() override { compile::EndFrameStream(); }
    std::span<uint8_t> SendingBank() override { return encode::FrameBanks.at(compile::FrameBank); }
    bool TakeNext(const std::function<bool()>& stopRequested) override {
        return compile::TakeFrameFromEncoder(stopRequested);
    }
};

}  // namespace

std::string SendDataRefusal(const cardlink::TransferLinkOpener& open) {
    if (core::CurrentScreen() == nullptr || core::CurrentScreenNode() == nullptr) return {};
    const cardlink::TransferPlan plan = cardlink::PlanTransfer(
        *core::CurrentScreen(), static_cast<int>(core::CurrentScreenNode()->Index()));
    return cardlink::TransferRefusal(plan, !open);
}

void StartSendData(const cardlink::TransferLinkOpener& open, cardlink::TRvCommDevice* serial) {
    if (core::CurrentScreen() == nullptr || core::CurrentScreenNode() == nullptr) return;
    cardlink::SendDataSetup setup;
    setup.plan = cardlink::PlanTransfer(*core::CurrentScreen(),
                                        static_cast<int>(core::CurrentScreenNode()->Index()));
    if (open) setup.open = open;
    setup.serialDevice = serial;
    // A card's unanswered sends outlive the program for the next one's 发送.
    setup.replyRecords = platform::NotesDir();
    setup.earlierReplyRecords = platform::EarlierNotesDirs();
    setup.waitForData = compile::WaitForOfflineBuild;
    // The upload reads the file this send's build made, never the file's name.
    setup.takeData = compile::TakeOfflineFile;
    setup.dataFailure = [] {
        return compile::OfflineDataOutcome == compile::OfflineOutcome::Failed
                   ? compile::OfflineDataMessage
                   : std::string();
    };
    setup.stream = [](const cardlink::TransferContext& context,
                      const cardlink::TransferPlan& plan) {
        EncoderFrameSource source;
        return cardlink::StreamFrames(
            context, plan, source, [] { return core::GroupSyncActive.load() != 0; },
            &core::FramesSent);
    };
    core::SendThread = std::make_unique<cardlink::SendData>(std::move(setup));
    // Running from now on: the progress dialog and group control never take
    // the previous transfer's result for this one's.
    cardlink::PublishTransferResult({});
    core::SendThread->start();
}

}  // namespace ui
