#pragma once
// The program's serial port component: the port (named by the setting
// [link] serial_port of vorlenta.ini, standing for port 1) at 115200 baud,
// mark parity, 8 data bits, with the package layer in front of it once
// packages are switched on. The transfer thread sends its serial end command
// through it; the developer monitor lists what the card sends back.

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "link/comm_package.h"
#include "link/serial_port_engine.h"

namespace cardlink {

inline constexpr char kSerialDeviceName[] = "RvCommDevice1";
inline constexpr int kMonitorPackageSize = 2048;

class TRvCommDevice {
  public:
    TRvCommDevice();
    TRvCommDevice(const TRvCommDevice&) = delete;
    TRvCommDevice& operator=(const TRvCommDevice&) = delete;

    // The port from the setting (or the one given); an already open port
    // stays open. Empty on success, else why the port did not open.
    std::string fSetActive(bool active);
    void SetPortName(std::string name) { portName_ = std::move(name); }
    const std::string& PortName() const { return portName_; }
    bool Active() const { return engine_.IsOpen(); }

    void SetPackageSize(int size) { package_.fSetPkgSz(size); }
    // Routes the package layer in front of the port; the port keeps its state.
    void SetUsePackage(bool use);
    bool UsePackage() const { return usePackage_; }
    void SetFrameMarks(uint8_t head, uint8_t tail, uint8_t ctrl) {
        package_.SetFrameMarks(head, tail, ctrl);
    }

    // A whole record: u32 length, then PackageSize data bytes. The monitor
    // reads on the GUI thread while a transfer may write its end command and
    // close the port on its own: the device takes one of them at a time.
    bool ReadPackage(std::span<uint8_t> record) {
        std::lock_guard lock(mutex_);
        return package_.ReadPackage(record) > 0;
    }
    bool WritePackage(std::span<const uint8_t> record) {
        std::lock_guard lock(mutex_);
        return package_.WritePackage(record) > 0;
    }
    const TCommPackage& Package() const { return package_; }
    // Why the package layer stopped (TCommPackage::Failure); empty while it
    // works.
    std::string Failure() const;

  private:
    QtSerialPortEngine engine_;
    TCommPackage package_;
    std::string portName_;
    bool usePackage_ = false;
    std::mutex mutex_;
};

// The port the program uses: AppSetting("link", "serial_port").
std::string SerialPortSetting();

// The set-up of the serial link (the developer's Button2): card marks AA BB CC,
// the port opened (on failure the message "RvCommDevice1: " + the reason and
// then the port settings dialog, which may name another port and try again;
// cancelled, the port stays closed and the program goes on), package size 2048,
// packages on. show gets each message; settings returns true when confirmed.
struct SerialSetUpHooks {
    std::function<void(const std::string&)> show;
    std::function<bool(TRvCommDevice&)> settings;
};
// True when the port is open at the end.
bool SetUpSerialLink(TRvCommDevice& device, const SerialSetUpHooks& hooks);

// One monitor line per received package: two upper-case hex digits and a
// space per byte, trimmed; empty for an empty package.
std::string PackageLine(std::span<const uint8_t> data);
// Every package waiting now, as the lines the monitor adds (empty ones skipped).
std::vector<std::string> TakeMonitorLines(TRvCommDevice& device);

}  // namespace cardlink
