#pragma once
// The card's 512-byte settings block: what a controller card keeps about the
// screen it drives. The settings write sends it, the settings read gets the
// card's copy, and the offline data file starts with the same layout.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/result.h"
#include "core/screen_records.h"

namespace encode {

inline constexpr size_t kCardSettingsSize = 512;
using CardSettingsBlock = std::array<uint8_t, kCardSettingsSize>;

// Field limits, in GBK bytes.
inline constexpr size_t kCardNameBytes = 20;
inline constexpr size_t kCardPasswordBytes = 6;

// The card's storage starts the offline data at this sector.
inline constexpr uint32_t kOfflineDataFirstSector = 3840;

// The block for a screen. `dataFileSize` is the size in bytes of the screen's
// offline data file, or none when that file does not exist. Fails on an
// address text that is no number.
core::Result<CardSettingsBlock> EncodeCardSettings(const core::Scrn& screen,
                                                   std::optional<int64_t> dataFileSize);

// What a block reads back as, under the names of the screen fields it sets.
// Unset optionals leave the screen's setting as it was.
struct CardSettings {
    int32_t w = 0;
    int32_t h = 0;
    std::optional<std::string> SM;
    std::optional<std::string> ZL;
    std::string RG, JX, MS, SN, SC, SJ;
    std::optional<std::string> Type;
    std::string DPL, IP, sd_size;
    int32_t tj_sd = 0;
    int32_t sx_sd = 0;
    int32_t LD_SD = 0;  // 0 manual, 1 timed
    int32_t LD_SD_Z = 0;
    std::array<int32_t, 12> brightnessPeriods{};  // LD_1_K, LD_1_J, LD_1_Z, .. LD_4_Z
    int32_t kg_en = 0;                            // 0 off, 1 on
    std::array<int32_t, 14> powerHours{};         // kg_1_k, kg_1_g, .. kg_7_g
    std::string Name;
};

CardSettings DecodeCardSettings(std::span<const uint8_t, kCardSettingsSize> block);

// Puts decoded settings into a screen record.
void ApplyCardSettings(const CardSettings& settings, core::Scrn& screen);

// The offline data file of the screen with this index among the screens
// ("data/显示屏<index>.bin" in the data folder), and its size when it exists.
std::filesystem::path OfflineDataFilePath(int screenIndex);
std::optional<int64_t> OfflineDataFileSize(int screenIndex);

}  // namespace encode
