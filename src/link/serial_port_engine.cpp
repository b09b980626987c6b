/*
 * Runs a QSerialPort on a thread of its own and lets other threads use it only through two byte
 * queues kept under one mutex. Read and Write touch just those queues; the port's signals and the
 * queued FlushOutput run on the port thread, move bytes between the queues and the port, and
 * report through the Notify callback. Open and Close do their port work on the port thread and
 * block the caller until it is done. A throw in any port-thread event records its reason, marks
 * the engine closed and empties both queues.
 */
#include "link/serial_port_engine.h"

#include <QMetaObject>
#include <QSerialPort>
#include <QThread>
#include <algorithm>

#include "platform/out_of_memory.h"
#include "platform/quoted_input.h"
#include "platform/worker_faults.h"

namespace cardlink {

namespace {
// Bounds each wait for the port to write while closing; the drain loop ends at the first wait that
// times out or once nothing is left to write.
constexpr int kCloseDrainMs = 1000;

// Why a port did not open or take its settings, in the program's words.
std::string SerialReason(QSerialPort::SerialPortError error) {
    // Any error not listed here, including NoError, gets the generic text.
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return "没有那个设备";
        case QSerialPort::PermissionError:
            return "权限不够或串口已被占用";
        case QSerialPort::ResourceError:
            return "设备已不可用";
        case QSerialPort::UnsupportedOperationError:
            return "串口不支持所设的参数";
        case QSerialPort::TimeoutError:
            return "操作超时";
        default:
            return "串口出错";
    }
}
}  // namespace

// The port moves to its thread before the thread starts, and each connection uses the port as its
// context, so the handlers run on the port thread, not the thread that emits.
QtSerialPortEngine::QtSerialPortEngine()
    : thread_(std::make_unique<QThread>()), port_(std::make_unique<QSerialPort>()) {
    thread_->setObjectName("serial port");
    port_->moveToThread(thread_.get());
    QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(),
                     [this] { OnPortThread(&QtSerialPortEngine::OnReadable); });
    QObject::connect(port_.get(), &QSerialPort::bytesWritten, port_.get(),
                     [this] { OnPortThread(&QtSerialPortEngine::OnWritten); });
    thread_->start();
}

// Close runs first, while the port thread's event loop still runs: its blocking call needs that
// loop, and it would not return once the thread had quit.
QtSerialPortEngine::~QtSerialPortEngine() {
    Close();
    thread_->quit();
    thread_->wait();
    port_.reset();  // its thread has ended: safe to delete here
}

std::string QtSerialPortEngine::Open(const std::string& portName, const SerialSettings& settings) {
    std::string reason;
    // The blocking connection makes the caller wait for the lambda, which is what lets it fill
    // `reason` by reference. The && chain stops at the first setting the port refuses, and the
    // port is then closed so it is not left open half set up; a port that does not exist fails at
    // open with DeviceNotFoundError.
    QMetaObject::invokeMethod(
        port_.get(),
        [&] {
            if (port_->isOpen()) port_->close();
            port_->setPortName(QString::fromStdString(portName));
            const bool opened =
                port_->open(QIODevice::ReadWrite) && port_->setBaudRate(settings.baud) &&
                port_->setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) &&
                port_->setParity(settings.markParity ? QSerialPort::MarkParity
                                                     : QSerialPort::NoParity) &&
                port_->setStopBits(QSerialPort::OneStop) &&
                port_->setFlowControl(QSerialPort::NoFlowControl);
            if (!opened) {
                reason = "无法打开串口" + platform::QuotedInput(portName) + "：" +
                         SerialReason(port_->error());
                port_->close();
            }
        },
        Qt::BlockingQueuedConnection);
    // Bytes from before the (re)open are dropped whether or not it worked; an earlier failure
    // reason is cleared only by a successful open.
    std::lock_guard lock(mutex_);
    open_ = reason.empty();
    if (open_) failure_.clear();
    inbound_.clear();
    outbound_.clear();
    return reason;
}

// open_ drops first, so from here on a Write returns 0 and adds nothing while the rest of the
// close runs; a second Close returns at once.
void QtSerialPortEngine::Close() {
    {
        std::lock_guard lock(mutex_);
        if (!open_) return;
        open_ = false;
    }
    // What was written before the close still goes out (a serial transfer
    // writes its end command and closes the port at once).
    QMetaObject::invokeMethod(
        port_.get(),
        [this] {
            OnPortThread(&QtSerialPortEngine::FlushOutput);
            while (port_->bytesToWrite() > 0 && port_->waitForBytesWritten(kCloseDrainMs)) {
            }
            port_->close();
        },
        Qt::BlockingQueuedConnection);
}

bool QtSerialPortEngine::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// Never waits: it takes what has already arrived, up to the span's size, and returns 0 when
// nothing has.
size_t QtSerialPortEngine::Read(std::span<uint8_t> into) {
    std::lock_guard lock(mutex_);
    const size_t count = std::min(into.size(), inbound_.size());
    std::copy_n(inbound_.begin(), count, into.begin());
    inbound_.erase(inbound_.begin(), inbound_.begin() + static_cast<long>(count));
    return count;
}

// Returns the whole count once the bytes are queued, before any reach the port. The flush is
// queued without blocking, so several Writes may go out in one FlushOutput, and later flushes then
// find the queue empty.
size_t QtSerialPortEngine::Write(std::span<const uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        if (!open_) return 0;
        outbound_.insert(outbound_.end(), bytes.begin(), bytes.end());
    }
    QMetaObject::invokeMethod(
        port_.get(), [this] { OnPortThread(&QtSerialPortEngine::FlushOutput); },
        Qt::QueuedConnection);
    return bytes.size();
}

void QtSerialPortEngine::PurgeInput() {
    std::lock_guard lock(mutex_);
    inbound_.clear();
}

void QtSerialPortEngine::PurgeOutput() {
    std::lock_guard lock(mutex_);
    outbound_.clear();
}

// Returns the callback it replaces, so the caller can put it back later.
SerialPortEngine::Notify QtSerialPortEngine::SwapNotify(Notify notify) {
    std::lock_guard lock(mutex_);
    return std::exchange(notify_, std::move(notify));
}

std::string QtSerialPortEngine::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

// Only the first failure is kept. With open_ false and both queues empty, Read returns 0 and Write
// refuses until Open succeeds again.
void QtSerialPortEngine::OnPortThread(void (QtSerialPortEngine::*event)()) {
    platform::RunOrSayWhy(
        [&] {
            platform::RunWorkerFault(platform::WorkerFaultSeams().serialPort);
            (this->*event)();
        },
        [this](const std::string& why) {
            std::lock_guard lock(mutex_);
            if (failure_.empty()) failure_ = why;
            open_ = false;
            inbound_.clear();
            outbound_.clear();
        });
}

// An empty read announces nothing.
void QtSerialPortEngine::OnReadable() {
    const QByteArray bytes = port_->readAll();
    if (bytes.isEmpty()) return;
    {
        std::lock_guard lock(mutex_);
        inbound_.insert(inbound_.end(), bytes.begin(), bytes.end());
    }
    Announce(kPortCharsReceived);
}

// The whole queue is taken under the lock but written outside it; if the port has closed
// meanwhile, those bytes are dropped.
void QtSerialPortEngine::FlushOutput() {
    QByteArray bytes;
    {
        std::lock_guard lock(mutex_);
        bytes.resize(static_cast<qsizetype>(outbound_.size()));
        std::copy(outbound_.begin(), outbound_.end(), bytes.begin());
        outbound_.clear();
    }
    if (!bytes.isEmpty() && port_->isOpen()) port_->write(bytes);
}

// The port may report several partial writes; the drain is announced only once nothing is left in
// the port's own buffer.
void QtSerialPortEngine::OnWritten() {
    if (port_->bytesToWrite() == 0) Announce(kPortOutputDrained);
}

// The callback is copied under the lock and called outside it, so it may call Read or Write, which
// take the same non-recursive mutex, without deadlocking.
void QtSerialPortEngine::Announce(uint32_t mask) {
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        notify = notify_;
    }
    if (notify) notify(mask);
}

}  // namespace cardlink
