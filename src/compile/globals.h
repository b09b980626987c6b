#pragma once
// Process-wide state of the compilers and the frame encoder: the row masks of
// the window being compiled, the frame-bank hand-off between the encoder (GUI
// thread) and a streaming sender (transfer thread), the offline file that
// frames of an arbitrary-partition build are appended to, and how the last
// offline build ended (read by the transfer thread once it is woken).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "encode/serialize_layout.h"
#include "platform/read_only_file.h"

namespace encode {
class SectorSink;
}

namespace compile {

// The row-mask bytes of the window being compiled (working and saved copy).
extern encode::WindowRowMasks WindowRowMasks;

// The bank the sender transmits; the encoder fills the other one. Kept from
// one stream to the next.
extern std::atomic<uint8_t> FrameBank;
// 1 while the encoder has handed a frame over and waits for the sender.
extern std::atomic<uint8_t> EncoderHandoff;
// 1 while the sender waits for a handed-over frame.
extern std::atomic<uint8_t> SenderHandoff;
// 1 while a sender streams frames; without one the encoder never waits.
extern std::atomic<uint8_t> FrameStreamRunning;
// Guards the test of EncoderHandoff together with the switch of FrameBank,
// so an encoder whose wait just timed out never fills the bank being sent.
extern std::mutex HandoffLock;

// How the offline build that the transfer thread waits for ended. Written
// before OfflineDataReadyEvent is set.
enum class OfflineOutcome : uint8_t { Building = 0, Ready, Failed, Stopped };
extern std::atomic<OfflineOutcome> OfflineDataOutcome;
// The failure's message (read after the event, so no lock is needed).
extern std::string OfflineDataMessage;

// Ends the build for the transfer thread: the outcome (and, when ready, the
// file it made, held open), then the event.
void SignalOfflineData(OfflineOutcome outcome, const std::string& message = {},
                       std::shared_ptr<const platform::ReadOnlyFile> file = nullptr);
// The transfer's part once the build is ready: the file the build made, taken
// away; none when no build handed one over.
std::shared_ptr<const platform::ReadOnlyFile> TakeOfflineFile();
// A new build begins: no outcome, no event, no file of an earlier build.
void ResetOfflineData();

// The transfer thread's wait: true once the build is ready, false when it
// failed or stopped, or when `stopRequested` says so. Never waits forever.
bool WaitForOfflineBuild(const std::function<bool()>& stopRequested);

// The sink the frame encoder appends arbitrary-partition frames to; set only
// while a build holds the offline file open, null otherwise (frames of a
// preview are then encoded and not written anywhere). GUI thread only.
extern encode::SectorSink* FrameAppendSink;
// Frames appended since the sink was set.
extern int FramesAppended;

// Bytes of one colour plane of one frame of the screen being sent (W x G
// rounded up to 1 KB); the transfer sizes its frames by it.
extern std::atomic<uint32_t> FrameBlockBytes;

// The start values: bank 0, no hand-off, no stream, no append target.
void InitCompileGlobals();

}  // namespace compile
