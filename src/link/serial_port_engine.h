#pragma once
// The serial port under the package layer: a QSerialPort living on a thread
// of its own with an event loop. Received bytes are moved into a buffer as
// they arrive and announced as kPortCharsReceived; writes from any thread are
// buffered and handed to the port on its thread, and kPortOutputDrained is
// announced when the port has written everything. So Read and Write are safe
// from the package layer's threads and the caller's alike. What the port's
// thread does runs under platform::RunOrSayWhy: a failure there closes the
// engine to reads and writes and is said (Failure), never taking the
// program with it.

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "link/comm_package.h"

class QSerialPort;
class QThread;

namespace cardlink {

// What the card's serial link runs at.
struct SerialSettings {
    int baud = 115200;
    bool markParity = true;
    int dataBits = 8;
};

class QtSerialPortEngine : public SerialPortEngine {
  public:
    QtSerialPortEngine();
    ~QtSerialPortEngine() override;
    QtSerialPortEngine(const QtSerialPortEngine&) = delete;
    QtSerialPortEngine& operator=(const QtSerialPortEngine&) = delete;

    // Opens (or reopens) the named port; empty on success, else the reason.
    std::string Open(const std::string& portName, const SerialSettings& settings);
    void Close();
    bool IsOpen() const;

    size_t Read(std::span<uint8_t> into) override;
    size_t Write(std::span<const uint8_t> bytes) override;
    void PurgeInput() override;
    void PurgeOutput() override;
    Notify SwapNotify(Notify notify) override;

    // Why the port's thread stopped serving the port; empty while it serves.
    std::string Failure() const;

  private:
    void OnReadable();   // port thread
    void FlushOutput();  // port thread
    void OnWritten();    // port thread
    void Announce(uint32_t mask);
    // Runs one of the port thread's events; a failure ends the engine's use.
    void OnPortThread(void (QtSerialPortEngine::*event)());

    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QSerialPort> port_;
    mutable std::mutex mutex_;
    std::deque<uint8_t> inbound_;
    std::deque<uint8_t> outbound_;
    Notify notify_;
    bool open_ = false;
    std::string failure_;
};

}  // namespace cardlink
