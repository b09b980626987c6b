/*
 * Packs a screen record into the card's 512-byte settings block and reads a block back, with every
 * multi-byte field little-endian. EncodeCardSettings fills the fields at the Offset positions from
 * the screen and ends the block with the 55 AA 55 AA marker. It fails on an unreadable card IP,
 * DNS or gateway MAC. DecodeCardSettings turns a block back into CardSettings texts and numbers.
 * ApplyCardSettings copies those straight into a Scrn without running any page rules. The offline
 * file helpers find a screen's data file, and its size sets the first free sector.
 */
#include "encode/card_settings.h"

#include <charconv>
#include <system_error>

#include "core/conversion_messages.h"
#include "core/mac_text.h"
#include "core/record_texts.h"
#include "encode/settings_codes.h"
#include "platform/app_dir.h"
#include "platform/gbk.h"

namespace encode {

using namespace core::texts;

namespace {

using core::Scrn;

// Byte positions in the block.
enum Offset : size_t {
    // Fields not named here stay 0 because the block starts zeroed.
    kWidthUnits = 0,  // u16, width / 8
    kHeight = 2,      // u16
    kScan = 4,
    kColourOrder = 5,  // bit 0: G+R, bit 4: mirrored
    kMode = 6,
    kOePolarity = 7,
    kLatchPolarity = 8,
    kModel = 9,  // set by the card
    kDataPolarity = 10,
    kDotClock = 11,
    kProgramCount = 12,     // u32
    kCardIp = 16,           // 4 bytes
    kFirstFreeSector = 20,  // u32
    kOfflineFrameRate = 24,
    kRefresh = 82,
    kStorageKb = 83,  // u32, set by the card
    kBrightnessMode = 87,
    kManualBrightness = 88,
    kBrightnessPeriods = 89,  // 12 bytes
    kPowerScheduleOn = 101,
    kPowerHours = 102,  // 14 bytes
    kNameLength = 116,
    kName = 117,        // 20 bytes
    kPassword = 137,    // 6 bytes
    kGatewayMac = 143,  // 6 bytes
    kDnsServer = 149,   // 4 bytes
    kEndMarker = 508,   // 55 AA 55 AA
};

// The names the address fields go by in the screen's pages.
constexpr std::string_view kCardIpField = "内网IP地址";
constexpr std::string_view kDnsField = "DNS IP地址";

// Entry i here, CardSettings::brightnessPeriods[i] and byte kBrightnessPeriods + i are the same
// setting; encode, decode and apply all index through this list, so reordering it moves all three
// together.
constexpr std::array<int32_t Scrn::*, 12> kBrightnessFields = {
    &Scrn::LD_1_K, &Scrn::LD_1_J, &Scrn::LD_1_Z, &Scrn::LD_2_K, &Scrn::LD_2_J, &Scrn::LD_2_Z,
    &Scrn::LD_3_K, &Scrn::LD_3_J, &Scrn::LD_3_Z, &Scrn::LD_4_K, &Scrn::LD_4_J, &Scrn::LD_4_Z,
};
// Entry i maps to powerHours[i] and to byte kPowerHours + i, in the same way as the brightness
// list.
constexpr std::array<int32_t Scrn::*, 14> kPowerFields = {
    &Scrn::kg_1_k, &Scrn::kg_1_g, &Scrn::kg_2_k, &Scrn::kg_2_g, &Scrn::kg_3_k,
    &Scrn::kg_3_g, &Scrn::kg_4_k, &Scrn::kg_4_g, &Scrn::kg_5_k, &Scrn::kg_5_g,
    &Scrn::kg_6_k, &Scrn::kg_6_g, &Scrn::kg_7_k, &Scrn::kg_7_g,
};

// Low byte first; any bits above the low 16 are dropped.
void PutU16(CardSettingsBlock& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(CardSettingsBlock& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU16(std::span<const uint8_t, kCardSettingsSize> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
}

uint32_t GetU32(std::span<const uint8_t, kCardSettingsSize> b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
uint8_t Low8(int32_t v) {
    return static_cast<uint8_t>(v);
}

// A decimal integer as the class library converts it: optional sign, digits.
std::optional<int32_t> DecimalValue(std::string_view text) {
    // A leading '+' is removed because std::from_chars accepts '-' but not '+'. A lone '+', an
    // empty part, spaces, trailing text or a value outside int32 all give nullopt: "-5" gives -5
    // and "12a" fails.
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string NotANumber(std::string_view part) {
    return core::NotAValidValue(part);
}

// Four decimal parts split at the first three dots, each stored as its low
// 8 bits. Writes nothing and returns the error text when a part is no number.
std::string PutDottedAddress(CardSettingsBlock& b, size_t at, std::string_view text) {
    // Only the first three dots split the text, so "1.2.3.4.5" fails on "4.5". Too few dots fail
    // on the remaining text: "10.0.1" reports "1".
    std::array<std::string_view, 4> parts;
    std::string_view rest = text;
    for (size_t i = 0; i < 3; ++i) {
        const size_t dot = rest.find('.');
        if (dot == std::string_view::npos) return NotANumber(rest);
        parts[i] = rest.substr(0, dot);
        rest.remove_prefix(dot + 1);
    }
    parts[3] = rest;
    // The bytes are collected first, so a failing part leaves the block untouched.
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < 4; ++i) {
        const auto value = DecimalValue(parts[i]);
        if (!value) return NotANumber(parts[i]);
        // There is no range check, so "256" stores 0.
        bytes[i] = Low8(*value);
    }
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    return {};
}

void PutMac(CardSettingsBlock& b, size_t at, const core::MacAddress& mac) {
    std::copy(mac.begin(), mac.end(), b.begin() + static_cast<long>(at));
}

// Copies raw bytes with no terminator and no length check; the zeroed block pads a shorter text
// with 0.
void PutText(CardSettingsBlock& b, size_t at, const std::string& gbk) {
    std::copy(gbk.begin(), gbk.end(), b.begin() + static_cast<long>(at));
}

// The byte count is floored to whole sectors and counted from kOfflineDataFirstSector. With no
// data file, width units × 16 bytes are used instead: width 1024 gives 128 units, 2048 bytes and
// sector 3844. A file of 1,048,576 bytes gives 2048 + 3840 = 5888.
uint32_t FirstFreeSector(uint32_t widthUnits, std::optional<int64_t> dataFileSize) {
    const int64_t bytes = dataFileSize ? *dataFileSize : int64_t{widthUnits} * 16;
    return static_cast<uint32_t>(bytes / 512) + kOfflineDataFirstSector;
}

}  // namespace

core::Result<CardSettingsBlock> EncodeCardSettings(const Scrn& s,
                                                   std::optional<int64_t> dataFileSize) {
    // Zero-initialised, so every byte not written below goes out as 0, including the fields the
    // card sets itself.
    CardSettingsBlock b{};
    // Width is stored in units of 8 columns and truncated: w 100 gives 12 units, which read back
    // as 96.
    const uint32_t widthUnits = static_cast<uint32_t>(s.w / 8) & 0xFFFF;
    PutU16(b, kWidthUnits, widthUnits);
    PutU16(b, kHeight, static_cast<uint32_t>(s.h) & 0xFFFF);
    b[kScan] = ScanCode(s.SM, s.ZL);
    // Bit 0 is set for any order other than red-green, and bit 4 for any mirror text other than
    // normal. DecodeCardSettings tests the low and high nibbles for 1.
    b[kColourOrder] = static_cast<uint8_t>((s.RG == kColourOrderRedGreen ? 0x00 : 0x01) |
                                           (s.JX == kMirrorNormal ? 0x00 : 0x10));
    b[kMode] = ModeCode(s.MS);
    // Output-enable polarity is inverted against latch and data: high stores 0 here but 1 for
    // those two. DecodeCardSettings reverses each mapping.
    b[kOePolarity] = s.SN == kLevelHigh ? 0 : 1;
    b[kLatchPolarity] = s.SC == kLevelHigh ? 1 : 0;
    b[kDataPolarity] = s.SJ == kLevelHigh ? 1 : 0;
    b[kDotClock] = DotClockCode(s.DPL);
    PutU32(b, kProgramCount, 1);
    // On failure the partly built block is dropped, and the message names the screen and the card
    // IP field.
    if (std::string error = PutDottedAddress(b, kCardIp, s.IP); !error.empty())
        return core::Failure{core::ScreenFieldMessage(s.Name, kCardIpField, error)};
    // Uses the truncated 16-bit width units from above, so the fallback sector follows the stored
    // width.
    PutU32(b, kFirstFreeSector, FirstFreeSector(widthUnits, dataFileSize));
    b[kOfflineFrameRate] = Low8(s.tj_sd);
    b[kRefresh] = Low8(s.sx_sd);
    b[kBrightnessMode] = Low8(s.LD_SD);
    b[kManualBrightness] = Low8(s.LD_SD_Z);
    for (size_t i = 0; i < kBrightnessFields.size(); ++i)
        b[kBrightnessPeriods + i] = Low8(s.*kBrightnessFields[i]);
    b[kPowerScheduleOn] = Low8(s.kg_en);
    for (size_t i = 0; i < kPowerFields.size(); ++i) b[kPowerHours + i] = Low8(s.*kPowerFields[i]);
    // The length byte counts GBK bytes, not characters.
    const std::string name = platform::ToGbkLimited(s.Name, kCardNameBytes);
    b[kNameLength] = static_cast<uint8_t>(name.size());
    PutText(b, kName, name);
    PutText(b, kPassword, platform::ToGbkLimited(s.TSMM, kCardPasswordBytes));
    // The gateway's MAC is read as every MAC is; empty leaves the bytes 0.
    const auto gateway = core::ReadMacField(s.Name, core::kGatewayMacField, s.WGMAC);
    // A malformed MAC fails the whole encode.
    if (!gateway.ok()) return gateway.failure();
    if (gateway.value()) PutMac(b, kGatewayMac, *gateway.value());
    // An empty DNS text leaves its four bytes 0; any other text must parse like the card IP.
    if (!s.DNS.empty()) {
        if (std::string error = PutDottedAddress(b, kDnsServer, s.DNS); !error.empty())
            return core::Failure{core::ScreenFieldMessage(s.Name, kDnsField, error)};
    }
    // The bytes 508 to 511 read 55 AA 55 AA; the offline checker rejects a header sector without
    // them.
    for (size_t i = 0; i < 4; ++i) b[kEndMarker + i] = i % 2 == 0 ? 0x55 : 0xAA;
    return b;
}

CardSettings DecodeCardSettings(std::span<const uint8_t, kCardSettingsSize> b) {
    CardSettings s;
    // Units times 8, so a read width is always a multiple of 8.
    s.w = static_cast<int32_t>(GetU16(b, kWidthUnits) * 8);
    s.h = static_cast<int32_t>(GetU16(b, kHeight));
    const ScanFoldText scan = DecodeScanCode(b[kScan]);
    s.SM = scan.scan;
    s.ZL = scan.fold;
    // Any low nibble other than 1 reads as red-green, and any high nibble other than 1 reads as
    // not mirrored.
    s.RG = (b[kColourOrder] & 0x0F) == 1 ? kColourOrderGreenRed : kColourOrderRedGreen;
    s.JX = (b[kColourOrder] >> 4) == 1 ? kMirrorMirrored : kMirrorNormal;
    s.MS = ModeText(b[kMode]);
    s.SN = b[kOePolarity] == 0 ? kLevelHigh : kLevelLow;
    s.SC = b[kLatchPolarity] == 1 ? kLevelHigh : kLevelLow;
    s.SJ = b[kDataPolarity] == 1 ? kLevelHigh : kLevelLow;
    s.Type = ModelText(b[kModel]);
    s.DPL = DotClockText(b[kDotClock]);
    s.IP = std::to_string(b[kCardIp]) + "." + std::to_string(b[kCardIp + 1]) + "." +
           std::to_string(b[kCardIp + 2]) + "." + std::to_string(b[kCardIp + 3]);
    s.sd_size = std::to_string(GetU32(b, kStorageKb));
    s.tj_sd = b[kOfflineFrameRate];
    s.sx_sd = b[kRefresh];
    // Any nonzero byte reads as 1 (timed); kg_en below is read the same way.
    s.LD_SD = b[kBrightnessMode] == 0 ? 0 : 1;
    s.LD_SD_Z = b[kManualBrightness];
    for (size_t i = 0; i < s.brightnessPeriods.size(); ++i)
        s.brightnessPeriods[i] = b[kBrightnessPeriods + i];
    s.kg_en = b[kPowerScheduleOn] == 0 ? 0 : 1;
    for (size_t i = 0; i < s.powerHours.size(); ++i) s.powerHours[i] = b[kPowerHours + i];
    // The name stops at the length byte, capped at 20, or at the first zero byte, whichever comes
    // first: a length byte of 30 reads at most 20 bytes.
    const size_t n = std::min<size_t>(b[kNameLength], kCardNameBytes);
    std::string name;
    for (size_t i = 0; i < n && b[kName + i] != 0; ++i)
        name.push_back(static_cast<char>(b[kName + i]));
    s.Name = platform::FromGbk(name);
    return s;
}

// Copies values as they are, without the page rules StoreReadSettings runs. Scan, fold and model
// overwrite only when set; every other field always overwrites.
void ApplyCardSettings(const CardSettings& c, Scrn& s) {
    s.w = c.w;
    s.h = c.h;
    if (c.SM) s.SM = *c.SM;
    if (c.ZL) s.ZL = *c.ZL;
    s.RG = c.RG;
    s.JX = c.JX;
    s.MS = c.MS;
    s.SN = c.SN;
    s.SC = c.SC;
    s.SJ = c.SJ;
    if (c.Type) s.Type = *c.Type;
    s.DPL = c.DPL;
    s.IP = c.IP;
    s.sd_size = c.sd_size;
    s.tj_sd = c.tj_sd;
    s.sx_sd = c.sx_sd;
    s.LD_SD = c.LD_SD;
    s.LD_SD_Z = c.LD_SD_Z;
    for (size_t i = 0; i < kBrightnessFields.size(); ++i)
        s.*kBrightnessFields[i] = c.brightnessPeriods[i];
    s.kg_en = c.kg_en;
    for (size_t i = 0; i < kPowerFields.size(); ++i) s.*kPowerFields[i] = c.powerHours[i];
    s.Name = c.Name;
}

std::filesystem::path OfflineDataFilePath(int screenIndex) {
    // Paths are UTF-8 bytes on this system.
    return platform::DataDir() / "data" / ("显示屏" + std::to_string(screenIndex) + ".bin");
}

// Any filesystem error, a missing file among them, gives nullopt, which EncodeCardSettings treats
// as having no data file.
std::optional<int64_t> OfflineDataFileSize(int screenIndex) {
    std::error_code error;
    const auto size = std::filesystem::file_size(OfflineDataFilePath(screenIndex), error);
    if (error) return std::nullopt;
    return static_cast<int64_t>(size);
}

}  // namespace encode
