#pragma once
// What one transfer needs of its screen, taken on the GUI thread before the
// transfer thread starts, so the thread never reads the document.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/screen_records.h"
#include "platform/read_only_file.h"

namespace cardlink {

enum class TransferLink { Raw, Udp, Serial };

struct TransferPlan {
    std::string model;          // Type
    std::string mode;           // MS
    std::string linkType;       // TS: "MAC", "IP", "KNW"
    std::string boundCard;      // BD
    std::string localMac;       // BDMAC
    std::string cardAddress;    // IP, or the relay-reported address for "KNW"
    uint16_t cardPort = 8453;   // the card's port, or the relay-reported one
    std::string password;       // TSMM; never logged or shown
    std::string relayUser;      // USER, for the "KNW" relay login
    std::string relayPassword;  // USER_MM; never logged or shown
    bool broadcast = false;     // 群发
    std::filesystem::path dataFile;
    // The bytes to upload: the file the send's own build made, held open.
    // None: the upload opens `dataFile` (a caller that built it just before).
    std::shared_ptr<const platform::ReadOnlyFile> data;
    // Manufacturer prefixes (leading bytes of a card MAC) the program refuses.
    std::vector<std::string> refusedManufacturers;
    // Synchronous stream.
    std::string scan;  // SM
    std::string fold;  // ZL
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameDelayMs = 0;  // tb_sd
};

// Takes a screen's settings; the data file is "data/显示屏<index>.bin".
TransferPlan PlanTransfer(const core::Scrn& screen, int screenIndex);

// The eleven network models go by raw Ethernet ("MAC") or UDP; any other model
// text by the serial link.
bool IsNetworkModel(const std::string& model);
TransferLink LinkOf(const TransferPlan& plan);
// The network link `TS` names whatever the model: raw Ethernet for "MAC",
// else UDP.
TransferLink NetworkLinkOf(const TransferPlan& plan);

bool IsOfflineMode(const std::string& mode);
bool IsSynchronousMode(const std::string& mode);

// Whether the text names a card's MAC (core::ParseMac).
bool IsMacText(const std::string& text);

// Whether the MAC the card's text names starts with one of the refused
// prefixes ("00:1A:2B"; any separators, case ignored); a text that names no
// MAC starts with none.
bool IsRefusedManufacturer(const std::string& cardMacText,
                           const std::vector<std::string>& prefixes);

}  // namespace cardlink
