/*
 * Checks a window's record values before a play or a build, stopping at the first failure. The
 * outline colour is checked first, then a countdown's target, then the numbers checked by
 * CheckWindowNumbers. Each failure's message names the window and the field.
 */
#include "render/window_values.h"

#include "core/content_records.h"
#include "core/conversion_messages.h"
#include "core/field_values.h"
#include "platform/quoted_input.h"
#include "render/countdown_renderer.h"
#include "render/window_numbers.h"

namespace render {
namespace {

constexpr std::string_view kOutlineColourField = "边框颜色";

// The colour is checked only when the outline is not kOutlineNone, and must pass IsOutlineColour.
core::Result<void> CheckOutline(const core::Neir& window) {
    // Without an outline the colour is never drawn.
    if (window.Biank == core::texts::kOutlineNone || core::IsOutlineColour(window.BiankColor))
        return core::Done();
    return core::Failure{core::WindowFieldMessage(window.Name, kOutlineColourField,
                                                  core::NotAChoice(window.BiankColor))};
}

}  // namespace

// Puts the window's quoted name in front of the target's own failure message, which already begins
// with the field.
core::Result<void> CheckCountdownTarget(const std::string& windowName,
                                        const core::Jis& countdown) {
    // The target's message begins with its field.
    if (auto target = CountdownTarget(countdown); !target.ok())
        return core::Failure{"窗口" + platform::QuotedInput(windowName) + "的" +
                             target.failure().message};
    return core::Done();
}

core::Result<void> CheckCountdownTarget(const core::Neir& window) {
    const auto* countdown = window.Content<core::Jis>();
    // A window without a countdown passes this check.
    if (countdown == nullptr) return core::Done();
    return CheckCountdownTarget(window.Name, *countdown);
}

core::Result<void> CheckWindowValues(const core::Neir& window) {
    if (auto checked = CheckOutline(window); !checked.ok()) return checked;
    if (auto checked = CheckCountdownTarget(window); !checked.ok()) return checked;
    return CheckWindowNumbers(window);
}

}  // namespace render
