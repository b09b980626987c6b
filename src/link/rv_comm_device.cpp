/*
 * Drives the serial port and the package layer in front of it under one mutex, so opening, closing
 * and package reads and writes from different threads never interleave. The package layer runs
 * only while packages are on and the port is open. SetUpSerialLink opens the port, retrying
 * through the settings hook, and then switches packages on; the monitor turns waiting
 * length-prefixed records into hex lines.
 */
#include "link/rv_comm_device.h"

#include "platform/app_settings.h"

namespace cardlink {

namespace {

constexpr char kNoPortSet[] = "no serial port set ([link] serial_port in vorlenta.ini)";

// The record's first four bytes as a little-endian length.
uint32_t LengthWord(std::span<const uint8_t> record) {
    return static_cast<uint32_t>(record[0]) | static_cast<uint32_t>(record[1]) << 8 |
           static_cast<uint32_t>(record[2]) << 16 | static_cast<uint32_t>(record[3]) << 24;
}

}  // namespace

TRvCommDevice::TRvCommDevice() : package_(engine_), portName_(SerialPortSetting()) {
    package_.fSetQSize(16);
    package_.fSetPkgSz(4096);
    package_.fSetPkgType(TCommPackageType::cptCompatiblePkg);
}

std::string TRvCommDevice::fSetActive(bool active) {
    std::lock_guard lock(mutex_);
    if (!active) {
        if (usePackage_) package_.fSetActive(false);
        engine_.Close();
        return {};
    }
    if (!engine_.IsOpen()) {
        if (portName_.empty()) return kNoPortSet;
        if (std::string reason = engine_.Open(portName_, SerialSettings{}); !reason.empty())
            return reason;
    }
    if (usePackage_) package_.fSetActive(true);
    return {};
}

void TRvCommDevice::SetUsePackage(bool use) {
    std::lock_guard lock(mutex_);
    usePackage_ = use;
    // When the port is still closed, the layer stays off until fSetActive(true) starts it.
    package_.fSetActive(use && engine_.IsOpen());
}

std::string SerialPortSetting() {
    return platform::AppSetting("link", "serial_port");
}

bool SetUpSerialLink(TRvCommDevice& device, const SerialSetUpHooks& hooks) {
    device.SetFrameMarks(kCardSerialMarks.head, kCardSerialMarks.tail, kCardSerialMarks.ctrl);
    std::string reason = device.fSetActive(true);
    // Retries only while a settings hook exists and confirms; otherwise the first failure ends the
    // loop with the port closed.
    while (!reason.empty()) {
        if (hooks.show) hooks.show(std::string(kSerialDeviceName) + ": " + reason);
        if (!hooks.settings || !hooks.settings(device)) break;
        reason = device.fSetActive(true);
    }
    device.SetPackageSize(kMonitorPackageSize);
    device.SetUsePackage(true);
    return device.Active();
}

std::string PackageLine(std::span<const uint8_t> data) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string line;
    for (const uint8_t byte : data) {
        if (!line.empty()) line += ' ';
        line += kHex[byte >> 4];
        line += kHex[byte & 0x0F];
    }
    return line;
}

std::vector<std::string> TakeMonitorLines(TRvCommDevice& device) {
    std::vector<std::string> lines;
    std::vector<uint8_t> record(4 + static_cast<size_t>(device.Package().PackageSize()));
    while (device.Active() && device.ReadPackage(record)) {
        // The stated length is clamped to the data bytes in the buffer, so a bad length word
        // cannot read past it.
        const size_t length = std::min<size_t>(LengthWord(record), record.size() - 4);
        if (std::string line = PackageLine(std::span(record).subspan(4, length)); !line.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

std::string TRvCommDevice::Failure() const {
    // The package layer's message comes first; the port's is given only when the layer reports
    // none.
    if (std::string failure = package_.Failure(); !failure.empty()) return failure;
    // The port's own thread may have stopped first: the layer then hears nothing.
    if (std::string failure = engine_.Failure(); !failure.empty()) return kSerialBroke + failure;
    return {};
}

}  // namespace cardlink
