/*
 * Builds a TransferPlan from a screen record, and decides from the plan's model, link type and
 * mode how a transfer reaches the card. The link helpers answer in two steps: models outside the
 * network list use the serial link, and network models choose raw Ethernet or UDP by link type.
 * TransferRefusal and SendData both rely on these answers.
 */
#include "link/transfer_plan.h"

#include <QString>
#include <algorithm>
#include <array>

#include "core/mac_text.h"
#include "core/record_texts.h"
#include "encode/card_settings.h"
#include "platform/app_settings.h"

namespace cardlink {

using namespace core::texts;

namespace {

constexpr std::array<std::string_view, 11> kNetworkModels = {
    kModelQmA, kModelQmAPlus, kModelQmB,  kModelQmC,      kModelQmD, kModelQmE,
    kModelQmF, kModelQmU,     kModelQm2A, kModelQm2A6432, kModelQm2C};

}  // namespace

TransferPlan PlanTransfer(const core::Scrn& screen, int screenIndex) {
    TransferPlan plan;
    plan.model = screen.Type;
    plan.mode = screen.MS;
    plan.linkType = screen.TS;
    plan.boundCard = screen.BD;
    plan.localMac = screen.BDMAC;
    // Relay screens point at the card's public endpoint. A port text that is not a number, or is
    // above 65535 (for example "70000"), gives 0. Other link types leave cardPort at the plan's
    // default.
    plan.cardAddress = screen.TS == kLinkRelay ? screen.cardPublicAddress : screen.IP;
    if (screen.TS == kLinkRelay) {
        bool ok = false;
        const unsigned port = QString::fromStdString(screen.cardPublicPort).toUInt(&ok);
        plan.cardPort = ok && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
    }
    plan.password = screen.TSMM;
    plan.relayUser = screen.USER;
    plan.relayPassword = screen.USER_MM;
    plan.broadcast = screen.broadcastSend != 0;
    plan.dataFile = encode::OfflineDataFilePath(screenIndex);
    // The list of refused makers is read from the app settings each time a plan is made.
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

// Any model not in the list, including an empty one, is treated as serial.
TransferLink LinkOf(const TransferPlan& plan) {
    if (!IsNetworkModel(plan.model)) return TransferLink::Serial;
    return NetworkLinkOf(plan);
}

// Every link type other than kLinkMac, the relay among them, goes over UDP.
TransferLink NetworkLinkOf(const TransferPlan& plan) {
    return plan.linkType == kLinkMac ? TransferLink::Raw : TransferLink::Udp;
}

// A mode found in neither list is neither offline nor synchronous.
bool IsOfflineMode(const std::string& mode) {
    return mode == kModeOfflineSingle || mode == kModeOfflineDual ||
           mode == kModeOfflineSinglePartitioned || mode == kModeOfflineDualPartitioned;
}

bool IsSynchronousMode(const std::string& mode) {
    return mode == kModeSyncSingle || mode == kModeSyncDual || mode == kModeSyncSingleDesktop ||
           mode == kModeSyncDualDesktop;
}

bool IsMacText(const std::string& text) {
    return core::ParseMac(text).has_value();
}

// A card MAC that cannot be parsed is never refused. An entry whose digits come out empty is
// skipped, so it cannot match every card, and an entry longer than the card's digits does not
// match.
bool IsRefusedManufacturer(const std::string& cardMacText,
                           const std::vector<std::string>& prefixes) {
    const auto mac = core::ParseMac(cardMacText);
    if (!mac) return false;
    const std::string card = core::MacPrefixDigits(core::MacText(*mac));
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
        const std::string digits = core::MacPrefixDigits(prefix);
        return !digits.empty() && card.compare(0, digits.size(), digits) == 0;
    });
}

}  // namespace cardlink
