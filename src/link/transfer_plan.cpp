#include "link/transfer_plan.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cctype>

#include "encode/card_settings.h"
#include "platform/app_settings.h"

namespace cardlink {

namespace {

constexpr std::array<const char*, 11> kNetworkModels = {
    "QM-A", "QM-A+", "QM-B", "QM-C", "QM-D", "QM-E", "QM-F", "QM-U", "QM-2A", "QM-2A-6432", "QM-2C"};

std::string HexDigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digits;
}

}  // namespace

TransferPlan PlanTransfer(const core::Scrn& screen, int screenIndex) {
    TransferPlan plan;
    plan.model = screen.Type;
    plan.mode = screen.MS;
    plan.linkType = screen.TS;
    plan.boundCard = screen.BD;
    plan.localMac = screen.BDMAC;
    plan.cardAddress = screen.TS == "KNW" ? screen.cardPublicAddress : screen.IP;
    if (screen.TS == "KNW") {
        bool ok = false;
        const unsigned port = QString::fromStdString(screen.cardPublicPort).toUInt(&ok);
        plan.cardPort = ok && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
    }
    plan.password = screen.TSMM;
    plan.broadcast = screen.broadcastSend != 0;
    plan.dataFile = encode::OfflineDataFilePath(screenIndex);
    plan.refusedManufacturers = platform::AppSettingList("link", "refused_manufacturers");
    plan.scan = screen.SM;
    plan.fold = screen.ZL;
    plan.width = screen.w;
    plan.height = screen.h;
    plan.frameDelayMs = screen.tb_sd;
    return plan;
}

bool IsNetworkModel(const std::string& model) {
    return std::find(kNetworkModels.begin(), kNetworkModels.end(), model) != kNetworkModels.end();
}

TransferLink LinkOf(const TransferPlan& plan) {
    if (!IsNetworkModel(plan.model)) return TransferLink::Serial;
    return plan.linkType == "MAC" ? TransferLink::Raw : TransferLink::Udp;
}

bool IsOfflineMode(const std::string& mode) {
    return mode == "脱机+单色" || mode == "脱机+双色" || mode == "脱机+单色(任意分区)" ||
           mode == "脱机+双色(任意分区)";
}

bool IsSynchronousMode(const std::string& mode) {
    return mode == "同步+单色" || mode == "同步+双色" || mode == "同步+单色(桌面)" ||
           mode == "同步+双色(桌面)";
}

bool IsMacText(const std::string& text) {
    if (text.size() != 17) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
        if ((i % 3 == 2) == digit) return false;
    }
    return true;
}

bool IsRefusedManufacturer(const std::string& cardMacText,
                           const std::vector<std::string>& prefixes) {
    const std::string card = HexDigitsOf(cardMacText);
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
        const std::string digits = HexDigitsOf(prefix);
        return !digits.empty() && card.compare(0, digits.size(), digits) == 0;
    });
}

}  // namespace cardlink
