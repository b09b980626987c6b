/*
 * Sits between callers and a SerialPortEngine. Written records wait in a send queue, which a pump
 * encodes and writes piece by piece as the port drains. Received bytes are decoded by frame marks
 * on the port's event thread, or in the time-out mode collected by a timer thread until a pass
 * reads nothing. Finished packages wait as length-prefixed records in a receive queue. One mutex
 * guards the receive side and one the send side, and settings that resize buffers switch the layer
 * off, rebuild and switch it back on.
 */
#include "link/comm_package.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "platform/out_of_memory.h"
#include "platform/worker_faults.h"

namespace cardlink {

namespace {

// The port is read in pieces of this size, repeated until it returns nothing.
constexpr size_t kPortChunk = 2048;
constexpr int kMaxPackageSize = 1 << 20;

// Little-endian; for example, bytes 05 01 00 00 give 5 + 1*256 = 261. A span shorter than four
// bytes gives 0.
uint32_t LengthOf(std::span<const uint8_t> record) {
    if (record.size() < 4) return 0;
    return static_cast<uint32_t>(record[0]) | static_cast<uint32_t>(record[1]) << 8 |
           static_cast<uint32_t>(record[2]) << 16 | static_cast<uint32_t>(record[3]) << 24;
}

void PutLength(std::span<uint8_t> record, uint32_t length) {
    for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(length >> (8 * i));
}

}  // namespace

// The buffers are sized before the handler is installed, so no port event meets them unsized. The
// previous handler is kept and called after this layer's own work.
TCommPackage::TCommPackage(SerialPortEngine& port)
    : port_(port), decoder_(marks_, static_cast<size_t>(packageSize_)) {
    Rebuild();
    chained_ = port_.SwapNotify([this](uint32_t mask) { HandlePortEvent(mask); });
    timer_ = std::thread([this] { TimerThread(); });
}

// The old handler is restored first, so no new port event reaches the layer. Then run_ is cleared
// and the timer thread is woken so it leaves its wait before the join.
TCommPackage::~TCommPackage() {
    port_.SwapNotify(chained_);
    {
        std::lock_guard lock(wakeMutex_);
        run_ = false;
        wakeSignalled_ = true;
    }
    wakeCondition_.notify_all();
    timer_.join();
}

void TCommPackage::Rebuild() {
    // The port's thread may be receiving and pumping: rebuild under both locks.
    std::lock_guard receive(receiveMutex_);
    std::lock_guard send(sendMutex_);
    // Each queue slot holds the four-byte length word plus a full package. Any partly written or
    // partly collected package is dropped.
    const int slotSize = packageSize_ + 4;
    receiveQueue_.SetQueue(queueSize_, slotSize);
    sendQueue_.SetQueue(queueSize_, slotSize);
    decoder_.SetPackageSize(static_cast<size_t>(packageSize_));
    timeoutRecord_.clear();
    timeoutRecord_.reserve(static_cast<size_t>(packageSize_));
    encoded_.assign(MaxEncodedSize(static_cast<size_t>(packageSize_)), 0);
    sendRecord_.assign(RecordSize(), 0);
    writeRecord_.assign(RecordSize(), 0);
    receiveRecord_.assign(RecordSize(), 0);
    encodedLength_ = 0;
    writePosition_ = 0;
}

void TCommPackage::ResetState() {
    {
        std::lock_guard receive(receiveMutex_);
        decoder_.Reset();
        timeoutRecord_.clear();
        receiveQueue_.Clear();
    }
    std::lock_guard send(sendMutex_);
    encodedLength_ = 0;
    writePosition_ = 0;
    sendQueue_.Clear();
}

// Failure text is cleared only when switching on, so it stays readable after the layer stops. Wake
// makes the timer thread look again at the mode and interval.
void TCommPackage::fSetActive(bool active) {
    if (active) {
        std::lock_guard lock(failureMutex_);
        failure_.clear();
    }
    active_ = active;
    ResetState();
    Wake();
}

void TCommPackage::fSetQSize(int queueSize) {
    const bool was = active_;
    if (was) fSetActive(false);
    queueSize_ = std::max(queueSize, TCommPackageQueue::kMinSlots);
    Rebuild();
    if (was) fSetActive(true);
}

void TCommPackage::fSetPkgSz(int packageSize) {
    const bool was = active_;
    if (was) fSetActive(false);
    // For example, 0 becomes 1 and 2000000 becomes 1048576.
    packageSize_ = std::clamp(packageSize, 1, kMaxPackageSize);
    Rebuild();
    if (was) fSetActive(true);
}

void TCommPackage::fSetPkgType(TCommPackageType type) {
    const bool was = active_;
    if (was) fSetActive(false);
    // Sizes do not depend on the type, so there is no rebuild. The off and on switch only drops
    // half-decoded data of the old mode.
    type_ = type;
    if (was) fSetActive(true);
}

void TCommPackage::fSetPkgInterval(int milliseconds) {
    // Wake makes the timer thread start a new wait with the new interval.
    intervalMs_ = std::max(milliseconds, 1);
    Wake();
}

void TCommPackage::fSetDblFrameMark(bool on) {
    marks_.doubleMark = on;
    // The decoder gets the marks under the receive lock, which ReadHeadTailPackage holds while it
    // feeds.
    std::lock_guard receive(receiveMutex_);
    decoder_.SetMarks(marks_);
}

void TCommPackage::SetFrameMarks(uint8_t head, uint8_t tail, uint8_t ctrl) {
    marks_.head = head;
    marks_.tail = tail;
    marks_.ctrl = ctrl;
    std::lock_guard receive(receiveMutex_);
    decoder_.SetMarks(marks_);
}

void TCommPackage::SetPackageNotify(Notify notify) {
    std::lock_guard lock(notifyMutex_);
    packageNotify_ = std::move(notify);
}

// The handler is copied under its lock and called outside it, so the handler may call
// SetPackageNotify without deadlock.
void TCommPackage::CallNotify(uint32_t mask) {
    Notify notify;
    {
        std::lock_guard lock(notifyMutex_);
        notify = packageNotify_;
    }
    if (notify) notify(mask);
}

int TCommPackage::WritePackage(std::span<const uint8_t> buffer) {
    if (!active_) return 0;
    // The caller's thread is the send queue's one producer; the record is a
    // buffer of the layer, so no package allocates.
    const std::span<uint8_t> record(writeRecord_);
    size_t count = 0;
    int result = 1;
    // Compatible mode: a 10-byte buffer whose length word says 100 queues 6 data bytes with the
    // length 6. Plain mode: 5000 bytes with a package size of 4096 queue 4096 and return 4096.
    if (type_ == TCommPackageType::cptCompatiblePkg) {
        if (buffer.size() < 4) return 0;
        // Take only the bytes the caller has: the length word never reaches
        // past the buffer or the record.
        count = std::min(buffer.size() - 4, static_cast<size_t>(packageSize_));
        std::copy_n(buffer.begin() + 4, count, record.begin() + 4);
        PutLength(record, static_cast<uint32_t>(std::min<size_t>(LengthOf(buffer), count)));
    } else {
        if (buffer.empty()) return 0;
        count = std::min(buffer.size(), static_cast<size_t>(packageSize_));
        std::copy_n(buffer.begin(), count, record.begin() + 4);
        PutLength(record, static_cast<uint32_t>(count));
        result = static_cast<int>(count);
    }
    if (!sendQueue_.In(record.first(4 + count))) return 0;
    // Pumping here starts the write when the port is idle, instead of waiting for a drain event.
    PumpSend();
    return result;
}

int TCommPackage::ReadPackage(std::span<uint8_t> buffer) {
    if (!active_) return 0;
    const auto oldest = receiveQueue_.Peek(0);
    if (oldest.empty()) return 0;
    const uint32_t length = std::min<uint32_t>(LengthOf(oldest), packageSize_);
    if (type_ == TCommPackageType::cptCompatiblePkg) {
        // The buffer must hold the length word and all the data the record claims; otherwise
        // nothing is removed.
        if (buffer.size() < 4 + static_cast<size_t>(length)) return 0;
        receiveQueue_.Out(buffer.first(std::min(buffer.size(), oldest.size())));
        return 1;
    }
    // An empty buffer only peeks at the length. A shorter buffer still removes the package: with a
    // length of 300 and a 100-byte buffer, 100 is returned and the other 200 bytes are gone.
    if (buffer.empty()) return static_cast<int>(length);
    const size_t count = std::min(buffer.size(), static_cast<size_t>(length));
    std::copy_n(oldest.begin() + 4, count, buffer.begin());
    receiveQueue_.Out({});
    return static_cast<int>(count);
}

void TCommPackage::PurgeRead() {
    if (!active_) return;
    // Both the bytes still in the port and the packages already decoded go. A package partly held
    // by the decoder stays.
    port_.PurgeInput();
    std::lock_guard lock(receiveMutex_);
    receiveQueue_.Clear();
}

void TCommPackage::PurgeWrite() {
    if (!active_) return;
    {
        // Only queued packages go. A package already in encoded_ keeps its write position, and the
        // next pump continues from it.
        std::lock_guard lock(sendMutex_);
        sendQueue_.Clear();
    }
    port_.PurgeOutput();
}

std::string TCommPackage::Failure() const {
    std::lock_guard lock(failureMutex_);
    return failure_;
}

void TCommPackage::Fail(const std::string& why) {
    {
        std::lock_guard lock(failureMutex_);
        failure_ = kSerialBroke + why;
    }
    // State is not reset here; the next fSetActive(true) clears the failure text and resets state.
    active_ = false;
}

void TCommPackage::HandlePortEvent(uint32_t mask) {
    // Runs on the port's thread: what its work throws stops the layer, said.
    platform::RunOrSayWhy([&] { HandleEvent(mask); },
                          [this](const std::string& why) { Fail(why); });
}

void TCommPackage::HandleEvent(uint32_t mask) {
    if (active_) {
        platform::RunWorkerFault(platform::WorkerFaultSeams().serial);
        // The two port bits are added back only when there is news: received when the receive
        // queue holds a package, drained when the send queue is empty after the pump. Any other
        // bits pass through as they came.
        uint32_t packageMask = mask & ~(kPortCharsReceived | kPortOutputDrained);
        // In the time-out mode the timer thread reads the port, so a receive event does nothing
        // here.
        if ((mask & kPortCharsReceived) && type_ != TCommPackageType::cptFrameTimeout) {
            ReadHeadTailPackage();
            if (!receiveQueue_.Empty()) packageMask |= kPortCharsReceived;
        }
        if (mask & kPortOutputDrained) {
            PumpSend();
            if (sendQueue_.Empty()) packageMask |= kPortOutputDrained;
        }
        if (packageMask != 0) CallNotify(packageMask);
    }
    // The chained handler runs for every event, even while the layer is off.
    if (chained_) chained_(mask);
}

void TCommPackage::QueueReceived(std::span<const uint8_t> payload) {
    // Runs under the receive lock; payloads never exceed the package size.
    const size_t count = std::min(payload.size(), static_cast<size_t>(packageSize_));
    const std::span<uint8_t> record(receiveRecord_);
    PutLength(record, static_cast<uint32_t>(count));
    std::copy_n(payload.begin(), count, record.begin() + 4);
    receiveQueue_.In(record.first(4 + count));  // dropped when the queue is full
}

// The decoder keeps a partial frame between events and calls back once for each complete payload.
// Taking the min protects against a port that reports more bytes than the chunk holds.
void TCommPackage::ReadHeadTailPackage() {
    std::lock_guard lock(receiveMutex_);
    std::array<uint8_t, kPortChunk> chunk;
    for (;;) {
        const size_t got = std::min(port_.Read(chunk), chunk.size());
        if (got == 0) break;
        decoder_.Feed(std::span(chunk).first(got),
                      [this](std::span<const uint8_t> payload) { QueueReceived(payload); });
    }
}

// A package ends when a pass reads nothing after bytes were collected. For example, with a 50 ms
// interval and bytes at 0 and 30 ms, the 50 ms pass collects both and the 100 ms pass queues them.
void TCommPackage::ReadTimeoutPackage() {
    bool completed = false;
    {
        std::lock_guard lock(receiveMutex_);
        std::array<uint8_t, kPortChunk> chunk;
        bool readAny = false;
        for (;;) {
            const size_t got = std::min(port_.Read(chunk), chunk.size());
            if (got == 0) break;
            readAny = true;
            // The record never grows past the package size, so room never underflows; bytes beyond
            // it are discarded.
            const size_t room = static_cast<size_t>(packageSize_) - timeoutRecord_.size();
            timeoutRecord_.insert(timeoutRecord_.end(), chunk.begin(),
                                  chunk.begin() + std::min(got, room));
        }
        if (!readAny && !timeoutRecord_.empty()) {
            QueueReceived(timeoutRecord_);
            timeoutRecord_.clear();
            completed = true;
        }
    }
    // The notify runs outside the receive lock.
    if (completed) CallNotify(kPortCharsReceived);
}

// Each call makes at most one write. Example: 300 encoded bytes of which the port takes 128 leave
// writePosition_ at 128, and the next drain event writes from there before any new record is
// taken.
void TCommPackage::PumpSend() {
    std::lock_guard lock(sendMutex_);
    if (writePosition_ < encodedLength_) {
        writePosition_ += port_.Write(
            std::span(encoded_).subspan(writePosition_, encodedLength_ - writePosition_));
        return;
    }
    if (!sendQueue_.Out(sendRecord_)) return;
    const uint32_t length = std::min<uint32_t>(LengthOf(sendRecord_), packageSize_);
    const auto data = std::span(sendRecord_).subspan(4, length);
    // The time-out mode sends raw bytes, because the gap after them marks the package's end.
    if (type_ == TCommPackageType::cptFrameTimeout) {
        std::copy(data.begin(), data.end(), encoded_.begin());
        encodedLength_ = data.size();
    } else {
        encodedLength_ = EncodePackage(data, marks_, static_cast<size_t>(packageSize_), encoded_);
    }
    writePosition_ =
        std::min(port_.Write(std::span(encoded_).first(encodedLength_)), encodedLength_);
}

// The flag is set under the mutex before the notify, so a wake that comes between the timer
// thread's check and its wait is not lost.
void TCommPackage::Wake() {
    {
        std::lock_guard lock(wakeMutex_);
        wakeSignalled_ = true;
    }
    wakeCondition_.notify_all();
}

void TCommPackage::TimerThread() {
    platform::RunOrSayWhy([this] { TimerPasses(); }, [this](const std::string& why) { Fail(why); });
}

void TCommPackage::TimerPasses() {
    std::unique_lock lock(wakeMutex_);
    while (run_) {
        // The mode is read again on every loop, so a type change followed by Wake switches between
        // timed and untimed waits.
        const bool timeoutMode = type_ == TCommPackageType::cptFrameTimeout;
        if (timeoutMode)
            wakeCondition_.wait_for(lock, std::chrono::milliseconds(intervalMs_.load()),
                                    [this] { return wakeSignalled_; });
        else
            wakeCondition_.wait(lock, [this] { return wakeSignalled_; });
        wakeSignalled_ = false;
        // After the destructor's wake the loop ends without running a pass.
        if (!run_) break;
        if (active_ && type_ == TCommPackageType::cptFrameTimeout) {
            // The wake mutex is released during a pass, so Wake and the destructor never block on
            // the port reads.
            lock.unlock();
            // A pass that fails stops the layer; the thread waits on for its
            // end or for the layer switched on again.
            platform::RunOrSayWhy(
                [this] {
                    platform::RunWorkerFault(platform::WorkerFaultSeams().serial);
                    ReadTimeoutPackage();
                },
                [this](const std::string& why) { Fail(why); });
            lock.lock();
        }
    }
}

}  // namespace cardlink
