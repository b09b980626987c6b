/*
 * Maps each item-panel field to the member it names in picture-text, text, table or animation
 * items, and turns reads and writes of that field into document edits. A write looks for the
 * window's list of each item kind in turn, checks the row and that the kind has the field, then
 * hands a setter to EditItem with the field's mask. The effect rule edits every item or only the
 * selected row, depending on the mode, and sets the flash speed on the selected row alone.
 */
#include "core/playlist_edits.h"

#include <type_traits>
#include <variant>

#include "core/record_texts.h"

namespace core {

namespace {

// The field of a paged item (picture-text, text, table) named by `field`;
// null for the animation-only fields.
template <class Item>
std::string* PagedField(Item& item, ItemField field) {
    // Clear is absent here because it lives in the integer qc, so callers test for it before using
    // this pointer.
    switch (field) {
        case ItemField::Background:
            return &item.bj;
        case ItemField::Effect:
            return &item.tj;
        case ItemField::Speed:
            return &item.sd;
        case ItemField::Stay:
            return &item.tl;
        default:
            return nullptr;
    }
}

std::string* AnimationField(Dongh& item, ItemField field) {
    switch (field) {
        case ItemField::Stay:
            return &item.tl;
        case ItemField::PlayCount:
            return &item.cis;
        case ItemField::Filter:
            return &item.gldys;
        default:
            return nullptr;
    }
}

// Groups fields for the edit mask: PlayCount and Stay count as timing, Background and Filter as
// style, and Effect, Speed and Clear fall to effect.
FieldMask MaskOf(ItemField field) {
    return field == ItemField::PlayCount || field == ItemField::Stay      ? fields::kTiming
           : field == ItemField::Background || field == ItemField::Filter ? fields::kStyle
                                                                          : fields::kEffect;
}

// True when items of the kind have the field.
template <class Item>
bool HasField(Item& item, ItemField field) {
    // Clear counts as present for paged items even though PagedField gives null for it.
    if constexpr (std::is_same_v<Item, Dongh>)
        return AnimationField(item, field) != nullptr;
    else
        return field == ItemField::Clear || PagedField(item, field) != nullptr;
}

template <class Item>
void SetField(Item& item, ItemField field, const std::string& value) {
    // Callers check HasField first, so the pointer dereferenced here is non-null.
    if constexpr (std::is_same_v<Item, Dongh>) {
        *AnimationField(item, field) = value;
    } else {
        // Only the exact text "1" sets the flag; "true" or "01" store 0.
        if (field == ItemField::Clear)
            item.qc = value == "1" ? 1 : 0;
        else
            *PagedField(item, field) = value;
    }
}

// Writes the field of item `row` of the window's list of `Item` as an edit
// of that item; false when the window holds no such item or field.
template <class Item>
bool SetFieldOf(ProjectDocument& document, DocumentNode& window, size_t row, ItemField field,
                const std::string& value) {
    Neir* record = window.Window();
    Playlist<Item>* list = record != nullptr ? record->Items<Item>() : nullptr;
    // False for a window of another kind, which lets SetItemField try each kind in turn.
    if (list == nullptr || row >= list->Size() || !HasField(list->At(row), field)) return false;
    return document.EditItem<Item>(window, row, MaskOf(field),
                                   [&](Item& item) { SetField(item, field, value); });
}

// The effect rule on the window's list of `Item`; false when it holds no
// item `row`.
template <class Item>
bool ApplyEffectTo(ProjectDocument& document, DocumentNode& window, Playlist<Item>& list,
                   size_t row, const std::string& effect, const std::string& mode) {
    if (row >= list.Size()) return false;
    const bool flash = IsFlashEffect(effect);
    for (size_t r = 0; r < list.Size(); ++r) {
        // Outside the plain offline modes only the selected row is edited; in them every row takes
        // the effect. For example, with three items, row 1 and "闪烁3次", all three get the effect
        // and only item 1 gets speed 九级.
        if (r != row && !IsPlainOfflineMode(mode)) continue;
        document.EditItem<Item>(window, r, fields::kEffect, [&](Item& item) {
            item.tj = effect;
            if (flash && r == row) item.sd = kFlashSpeed;
        });
    }
    return flash;
}

}  // namespace

std::string ItemFieldText(const DocumentNode& window, size_t row, ItemField field) {
    const Neir* record = window.Window();
    if (record == nullptr) return {};
    return std::visit(
        [&](const auto& content) -> std::string {
            using Content = std::decay_t<decltype(content)>;
            // Only playlists offer At; single-record contents such as a clock answer with an empty
            // string.
            if constexpr (requires { content.At(row); }) {
                if (row >= content.Size() || !HasField(content.At(row), field)) return {};
                auto& item = content.At(row);
                if constexpr (std::is_same_v<Content, Playlist<Dongh>>)
                    return *AnimationField(item, field);
                else
                    return field == ItemField::Clear ? std::to_string(item.qc)
                                                     : *PagedField(item, field);
            } else {
                return {};
            }
        },
        record->content);
}

bool SetItemField(ProjectDocument& document, DocumentNode& window, size_t row, ItemField field,
                  const std::string& value) {
    return SetFieldOf<Tuw>(document, window, row, field, value) ||
           SetFieldOf<Wenb>(document, window, row, field, value) ||
           SetFieldOf<Biaog>(document, window, row, field, value) ||
           SetFieldOf<Dongh>(document, window, row, field, value);
}

bool IsPlainOfflineMode(const std::string& mode) {
    return mode == texts::kModeOfflineSingle || mode == texts::kModeOfflineDual;
}

bool IsFlashEffect(const std::string& effect) {
    return effect == "闪烁3次" || effect == "闪烁5次";
}

bool ApplyItemEffect(ProjectDocument& document, DocumentNode& window, size_t row,
                     const std::string& effect, const std::string& mode) {
    Neir* record = window.Window();
    if (record == nullptr) return false;
    // Animation lists and single-record windows match none of these and return false.
    if (auto* list = record->Items<Tuw>())
        return ApplyEffectTo(document, window, *list, row, effect, mode);
    if (auto* list = record->Items<Wenb>())
        return ApplyEffectTo(document, window, *list, row, effect, mode);
    if (auto* list = record->Items<Biaog>())
        return ApplyEffectTo(document, window, *list, row, effect, mode);
    return false;
}

}  // namespace core
