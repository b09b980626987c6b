#pragma once
// The synchronous stream: frame after frame, the planes of the bank being
// sent go into the card's frame memory and a swap makes the card show them,
// until the transfer is stopped or multi-screen sync takes over.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "link/offline_upload.h"
#include "link/transfer_plan.h"
#include "link/transfer_result.h"

namespace cardlink {

// Where the frames come from: the two-bank hand-off with the frame encoder.
class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The stream begins and ends; while it runs the encoder waits for it.
    virtual void Begin() {}
    virtual void End() {}
    // The whole buffer of the bank being sent: 50 bytes of header room, the
    // red plane, the green plane `kGreenPlaneOffset` bytes after the red one.
    virtual std::span<uint8_t> SendingBank() = 0;
    // After each frame: waits for the encoder's next frame and switches
    // banks; false when a stop was requested meanwhile.
    virtual bool TakeNext(const std::function<bool()>& stopRequested) = 0;
};

inline constexpr size_t kBankHeaderRoom = 50;
inline constexpr size_t kBankGreenOffset = 16000;

// Bytes of one colour plane: W x the band height; none for a scan and fold
// without one.
std::optional<long> StreamPlaneSize(const TransferPlan& plan);
// Where the second plane starts on the card (A = B, 256-byte units); the
// QM-D continues after the first plane's full blocks.
uint16_t Plane2Start(const std::string& model, long planeSize);

// Whether the stream can carry the screen; the reason when it cannot.
std::string StreamRefusal(const TransferPlan& plan);

// Runs after the connect; ends on a stop (end command sent), a failure, or
// when `groupSyncActive` says multi-screen sync took over (no end command).
TransferResult StreamFrames(const TransferContext& context, const TransferPlan& plan,
                            FrameSource& source, const std::function<bool()>& groupSyncActive,
                            std::atomic<int32_t>* framesSent);

}  // namespace cardlink
