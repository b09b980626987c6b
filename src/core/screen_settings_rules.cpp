/*
 * Turns the typed width or height of a screen into the text shown and the number stored. Empty
 * text becomes 8, text that is not a decimal integer or not positive fails, values under the axis
 * threshold keep their typed text, and larger ones are rounded down to a multiple of 8 and capped.
 * ModelPicturePath finds the picture of a known card model in the application directory.
 */
#include "core/screen_settings_rules.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/conversion_messages.h"
#include "platform/app_dir.h"

namespace core {

namespace {

constexpr int32_t kEmptySize = 8;
constexpr int32_t kSizeStep = 8;

int32_t RoundingThreshold(SizeAxis axis) {
    return axis == SizeAxis::Width ? 1000 : 100;
}

int32_t SizeLimit(SizeAxis axis) {
    return axis == SizeAxis::Width ? 1800 : 512;
}

// A decimal integer with an optional sign and nothing else; nullopt for any
// other text or one out of the 32-bit range.
std::optional<int32_t> DecimalInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // After one leading '+' is dropped, an empty rest or a second '+' fails here; a '-' is left to
    // from_chars, so "-5" becomes -5 and is refused later as not positive.
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

Result<ScreenSizeText> ScreenSizeRule(std::string_view text, SizeAxis axis) {
    if (text.empty()) return ScreenSizeText{std::to_string(kEmptySize), kEmptySize};
    const std::optional<int32_t> value = DecimalInteger(text);
    if (!value) return Failure{NotAValidValue(text)};
    if (*value <= 0) return Failure{std::string(kSizeNotPositive)};
    // Below the threshold the text stays as typed ("012" included).
    if (*value < RoundingThreshold(axis)) return ScreenSizeText{std::string(text), *value};
    const int32_t fitted = FitStoredSize(*value, axis);
    return ScreenSizeText{std::to_string(fitted), fitted};
}

int32_t FitStoredSize(int32_t value, SizeAxis axis) {
    // Width 1234 is at least 1000, so it becomes 1232; width 2000 is already a multiple of 8 but
    // is capped at 1800, and height 600 is capped at 512.
    if (value >= RoundingThreshold(axis)) value -= value % kSizeStep;
    return std::min(value, SizeLimit(axis));
}

void StoreScreenSize(Scrn& screen, SizeAxis axis, int32_t value) {
    StoreFittedSize(screen, axis, value);
    // Only a width above kWidestRefreshedWidth resets the refresh rate to 0; height never does.
    if (axis == SizeAxis::Width && value > kWidestRefreshedWidth) screen.sx_sd = 0;
}

void StoreFittedSize(Scrn& screen, SizeAxis axis, int32_t value) {
    (axis == SizeAxis::Width ? screen.w : screen.h) = value;
}

std::optional<std::filesystem::path> ModelPicturePath(std::string_view model) {
    const auto known = std::find(kCardModelItems.begin(), kCardModelItems.end(), model);
    if (known == kCardModelItems.end()) return std::nullopt;
    std::filesystem::path path = platform::AppDir() / (std::string(*known) + ".jpg");
    // The error_code overload keeps a failing file-system check from throwing; it then counts as
    // no picture.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

}  // namespace core
