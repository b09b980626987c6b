#pragma once
// The serial package layer between the program and the serial port: outgoing
// packages are encoded and written to the port, the received byte stream is
// decoded into whole packages that wait in a queue until read.
//
// A package record is a u32 length (little-endian) followed by PackageSize
// data bytes; in the compatible mode callers hand over and receive whole
// records, in the other modes plain payload bytes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "link/comm_package_framing.h"
#include "link/comm_package_queue.h"

namespace cardlink {

// A package layer whose work threw stops with these words and why.
inline constexpr char kSerialBroke[] = "串口通讯未能继续：";

enum class TCommPackageType { cptCompatiblePkg = 0, cptFrameHeadTail = 1, cptFrameTimeout = 2 };

// Port event bits.
inline constexpr uint32_t kPortCharsReceived = 0x0001;
inline constexpr uint32_t kPortOutputDrained = 0x0004;

// What the layer needs of the serial port: non-blocking reads and writes,
// purges, and the slot through which the port reports its events.
class SerialPortEngine {
  public:
    using Notify = std::function<void(uint32_t mask)>;
    virtual ~SerialPortEngine() = default;
    // Bytes waiting now, at most into.size(); 0 when none.
    virtual size_t Read(std::span<uint8_t> into) = 0;
    // Bytes the port accepted.
    virtual size_t Write(std::span<const uint8_t> bytes) = 0;
    virtual void PurgeInput() = 0;
    virtual void PurgeOutput() = 0;
    // Installs the event handler and returns the one it replaces.
    virtual Notify SwapNotify(Notify notify) = 0;
};

class TCommPackage {
  public:
    using Notify = SerialPortEngine::Notify;

    explicit TCommPackage(SerialPortEngine& port);
    ~TCommPackage();
    TCommPackage(const TCommPackage&) = delete;
    TCommPackage& operator=(const TCommPackage&) = delete;

    // compatible mode: a whole record; returns 1, or 0 when the queue is
    // full. Other modes: min(size, PackageSize) payload bytes; returns that
    // count, or 0. Always 0 while inactive.
    int WritePackage(std::span<const uint8_t> buffer);
    // compatible mode: the oldest record into buffer (which must hold its
    // length word and data); returns 1, or 0. Other modes: the oldest
    // package's data (at most buffer.size() bytes) and its count; with an
    // empty buffer, the oldest package's length without removing it.
    int ReadPackage(std::span<uint8_t> buffer);
    void PurgeRead();
    void PurgeWrite();
    void CallNotify(uint32_t mask);

    void SetPackageNotify(Notify notify);

    void fSetActive(bool active);
    void fSetQSize(int queueSize);
    void fSetPkgSz(int packageSize);
    void fSetPkgType(TCommPackageType type);
    void fSetPkgInterval(int milliseconds);
    void fSetDblFrameMark(bool on);
    void SetFrameMarks(uint8_t head, uint8_t tail, uint8_t ctrl);

    bool Active() const { return active_; }
    int QueueSize() const { return queueSize_; }
    int PackageSize() const { return packageSize_; }
    TCommPackageType PackageType() const { return type_; }
    const FrameMarks& Marks() const { return marks_; }
    int ReceivedWaiting() const { return receiveQueue_.Count(); }
    int SendWaiting() const { return sendQueue_.Count(); }

    // Why the layer stopped: its work on the port's thread or its timer
    // thread failed (kSerialBroke and why), and it reads and writes nothing
    // until it is switched on again. Empty while it works.
    std::string Failure() const;

    // The port engine's event handler.
    void HandlePortEvent(uint32_t mask);
    // One pass of the time-out mode's receiver (the timer thread runs it
    // after every wait).
    void ReadTimeoutPackage();

  private:
    size_t RecordSize() const { return static_cast<size_t>(packageSize_) + 4; }
    void Rebuild();
    void ResetState();
    void ReadHeadTailPackage();
    void PumpSend();
    void QueueReceived(std::span<const uint8_t> payload);
    void TimerThread();
    void TimerPasses();
    void HandleEvent(uint32_t mask);
    // Stops the layer for `why`, which Failure() then says.
    void Fail(const std::string& why);
    void Wake();

    SerialPortEngine& port_;
    Notify chained_;
    Notify packageNotify_;
    std::mutex notifyMutex_;

    // Read by the timer thread and the port's thread.
    std::atomic<bool> active_{false};
    int queueSize_ = 16;
    int packageSize_ = 4096;
    std::atomic<TCommPackageType> type_{TCommPackageType::cptCompatiblePkg};
    std::atomic<int> intervalMs_{50};
    FrameMarks marks_;

    TCommPackageQueue receiveQueue_;
    TCommPackageQueue sendQueue_;
    PackageDecoder decoder_;
    std::vector<uint8_t> timeoutRecord_;
    std::vector<uint8_t> receiveRecord_;  // a decoded package on its way into the queue
    std::mutex receiveMutex_;

    std::vector<uint8_t> encoded_;  // the package being written
    size_t encodedLength_ = 0;
    size_t writePosition_ = 0;
    std::vector<uint8_t> sendRecord_;
    std::vector<uint8_t> writeRecord_;  // a package on its way into the send queue
    std::mutex sendMutex_;              // keeps the send pump single-entry

    mutable std::mutex failureMutex_;
    std::string failure_;

    std::mutex wakeMutex_;
    std::condition_variable wakeCondition_;
    bool wakeSignalled_ = false;
    bool run_ = true;
    std::thread timer_;
};

}  // namespace cardlink
