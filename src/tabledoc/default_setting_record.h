#pragma once
// DefaultSettingRecord: the grid's default cell setting (default borders,
// sizes, colours, font text, reset switches, reserved values), a tagged
// record with end tag 10199 of which only the set members are written.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tabledoc/cell_state.h"

namespace tabledoc {

class DocumentArchive;

inline constexpr uint32_t kDefaultSettingEndTag = 10199;

struct DefaultSetting {
    uint16_t nBorderFlags = 0;
    std::array<CellBorder, 4> arCellBorder{};
    int32_t nRowHeight = -1;
    int32_t nColWidth = -1;
    int32_t crCellBgColor = -1;
    int32_t crTextColor = -1;
    std::string strFontXml;
    int32_t bIMResetInitRowHeight = 0;
    int32_t bIMResetInitColWidth = 0;
    int32_t nReserved1 = -1;
    int16_t nReserved2 = -1;
    std::string strReserved;
    std::vector<UnknownTag> unknown;
};

uint32_t GetDefaultSettingSize(const DefaultSetting& setting);
void WriteDefaultSetting(DocumentArchive& ar, const DefaultSetting& setting);
// Reads over the setting's current values: members whose tags are absent keep
// theirs. Returns the record's own size as read.
uint32_t ReadDefaultSetting(DocumentArchive& ar, DefaultSetting& setting);
void SerializeDefaultSetting(DocumentArchive& ar, DefaultSetting& setting);

}  // namespace tabledoc
