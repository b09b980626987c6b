#pragma once
// What the controls of the screen pages "基本" and "高级" do to a screen's
// record, apart from the widgets: the texts the boxes offer, the width and
// height rules and the card model's picture file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/project_xml_values.h"
#include "core/screen_records.h"

namespace core {

// The item lists of the page's boxes, in the order they are offered.
inline constexpr std::array<std::string_view, 6> kScreenModeItems = {
    "脱机+单色", "脱机+双色", "同步+单色(桌面)", "同步+双色(桌面)", "同步+单色", "同步+双色"};
inline constexpr std::array<std::string_view, 11> kCardModelItems = {
    "QM-A",  "QM-2A", "QM-2A-6432", "QM-A+", "QM-B", "QM-C",
    "QM-2C", "QM-D",  "QM-E",       "QM-F",  "QM-U"};
inline constexpr std::array<std::string_view, 2> kLevelItems = {"高", "低"};
inline constexpr std::array<std::string_view, 2> kColourOrderItems = {"R+G", "G+R"};
inline constexpr std::array<std::string_view, 3> kDotClockItems = {"6M", "5M", "4M"};
inline constexpr std::array<std::string_view, 2> kMirrorItems = {"正常", "镜像"};
inline constexpr std::array<std::string_view, 5> kScanItems = {"16扫", "8扫", "4扫", "2扫", "静态"};
inline constexpr std::array<std::string_view, 9> kFoldItems = {
    "直行",       "8列上折1次", "8列下折1次",  "8列上折3次", "8列下折3次",
    "8列上折7次", "8列下折7次", "16列下折1次", "16列上折1次"};

enum class SizeAxis { Width, Height };

// The message for a size of 0 or below.
inline constexpr std::string_view kSizeNotPositive = "屏幕的宽度和高度必须大于0!";

// What a width or height box ends with: the text it shows and the value stored.
struct ScreenSizeText {
    std::string text;
    int32_t value = 0;
    bool operator==(const ScreenSizeText&) const = default;
};

// The width or height rule on a box's whole text. An empty text becomes "8".
// From 1000 (a height from 100) the value is rounded down to a multiple of 8;
// smaller values stay as typed, so a size can be typed digit by digit. A
// width above 1800 becomes 1800, a height above 512 becomes 512. A text that
// is not a decimal integer gives the conversion message, a value of 0 or below
// gives kSizeNotPositive; then nothing is stored and the box keeps its text.
Result<ScreenSizeText> ScreenSizeRule(std::string_view text, SizeAxis axis);

// A stored size as selecting its screen shows it: rounded and capped as the
// rule does. A value of 0 or below stays.
int32_t FitStoredSize(int32_t value, SizeAxis axis);

// Widths above this make the preview refresh at the lowest rate.
inline constexpr int32_t kWidestRefreshedWidth = 512;

// Stores a size the rule accepted: `w` or `h`, and the frame takes the size.
// A width above kWidestRefreshedWidth sets the refresh rate `sx_sd` to 0.
void StoreScreenSize(Scrn& screen, SizeAxis axis, int32_t value);
// Stores a size as selecting the screen shows it; `sx_sd` is never touched.
void StoreFittedSize(Scrn& screen, SizeAxis axis, int32_t value);

// The picture of a card model beside the program ("<model>.jpg"), when the
// model is one of kCardModelItems and the file exists. The path is built from
// the list's own text, never from the record's.
std::optional<std::filesystem::path> ModelPicturePath(std::string_view model);

}  // namespace core
