#pragma once
// The settings of the items of a list window as the item panel writes them:
// one field of the selected item, and the effect rule (in the plain offline
// modes the card plays one effect per window, so every item takes the effect;
// a flashing effect brings the selected item's speed to "九级"). Each change
// goes through the document, as an edit of the item it changes.

#include <cstddef>
#include <string>

#include "core/project_document.h"

namespace core {

// The item settings the panel's boxes write.
enum class ItemField {
    Background,  // bj
    Effect,      // tj
    Speed,       // sd
    Stay,        // tl (an animation item's pause too)
    Clear,       // qc, "1" or "0"
    PlayCount,   // cis
    Filter,      // gldys
};

// Writes `value` into the field of item `row` of the window's list. False
// (nothing written) when there is no such item or its kind has no such field:
// background, effect, speed and clearing belong to picture-text, text and
// table items, play count and filter to animation items, stay to all four.
bool SetItemField(ProjectDocument& document, DocumentNode& window, size_t row, ItemField field,
                  const std::string& value);

// The text of the field of item `row` of the window's list (the clearing
// flag as "1" or "0"); "" when there is no such item or field.
std::string ItemFieldText(const DocumentNode& window, size_t row, ItemField field);

// "脱机+单色" and "脱机+双色" only; the arbitrary-partition variants play each
// item's own effect.
bool IsPlainOfflineMode(const std::string& mode);

// "闪烁3次" and "闪烁5次".
bool IsFlashEffect(const std::string& effect);

// The speed a flashing effect gives the selected item.
inline constexpr const char* kFlashSpeed = "九级";

// The effect box's rule: the effect goes to every item of the window in the
// plain offline modes of `mode`, else to item `row`; then a flashing effect
// sets item `row`'s speed to kFlashSpeed. True when the speed was set (the
// speed box then shows it). Nothing for a missing item or an animation list.
bool ApplyItemEffect(ProjectDocument& document, DocumentNode& window, size_t row,
                     const std::string& effect, const std::string& mode);

}  // namespace core
