/*
 * Checks, before a play or build, that every stay and play-count text in a window's records
 * converts under its bounded number field. It stops at the first text that does not convert.
 * CheckNumber wraps the conversion message with the window name and field name, and CheckStays
 * walks one record type's items.
 */
#include "render/window_numbers.h"

#include "core/content_records.h"
#include "core/conversion_messages.h"
#include "core/number_fields.h"

namespace render {

namespace {

core::Result<void> CheckNumber(const core::Neir& window, const core::BoundedNumber& field,
                               const std::string& text) {
    // The value is read only to test it; nothing is stored.
    const auto value = core::ReadBoundedNumber(field, text);
    if (value.ok()) return core::Done();
    return core::Failure{
        core::WindowFieldMessage(window.Name, field.name, value.failure().message)};
}

template <class Item>
core::Result<void> CheckStays(const core::Neir& window) {
    // A window without items of this type passes.
    if (const auto* items = window.Items<Item>())
        for (const auto& item : items->Items())
            if (auto checked = CheckNumber(window, core::kStayNumber, item->tl); !checked.ok())
                return checked;
    return core::Done();
}

}  // namespace

core::Result<void> CheckWindowNumbers(const core::Neir& window) {
    // A single-line text window has one stay, on its content record, and returns at once without
    // looking at any item list.
    if (const auto* line = window.Content<core::DHWenb>())
        return CheckNumber(window, core::kStayNumber, line->tl);
    // The order of the checks decides which failure is reported: picture items, then text items,
    // then table items, then animations.
    if (auto checked = CheckStays<core::Tuw>(window); !checked.ok()) return checked;
    if (auto checked = CheckStays<core::Wenb>(window); !checked.ok()) return checked;
    if (auto checked = CheckStays<core::Biaog>(window); !checked.ok()) return checked;
    if (const auto* animations = window.Items<core::Dongh>())
        for (const auto& item : animations->Items()) {
            // Each animation's play count is checked before its pause, so a bad count is reported
            // ahead of a bad pause in the same item.
            if (auto checked = CheckNumber(window, core::kPlayCountNumber, item->cis);
                !checked.ok())
                return checked;
            if (auto checked = CheckNumber(window, core::kPauseNumber, item->tl); !checked.ok())
                return checked;
        }
    return core::Done();
}

}  // namespace render
