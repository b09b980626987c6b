#include "core/playlist_edits.h"

#include "core/record_texts.h"

namespace core {

namespace {

// The field of a paged item (picture-text, text, table) named by `field`;
// null for the animation-only fields.
template <class Item>
std::string* PagedField(Item& item, ItemField field) {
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

FieldMask MaskOf(ItemField field) {
    return field == ItemField::PlayCount || field == ItemField::Stay      ? fields::kTiming
           : field == ItemField::Background || field == ItemField::Filter ? fields::kStyle
                                                                          : fields::kEffect;
}

template <class Item>
bool SetPaged(Playlist<Item>& list, size_t row, ItemField field, const std::string& value) {
    if (row >= list.Size()) return false;
    Item& item = list.At(row);
    if (field == ItemField::Clear) {
        item.qc = value == "1" ? 1 : 0;
        return true;
    }
    std::string* text = PagedField(item, field);
    if (text == nullptr) return false;
    *text = value;
    return true;
}

// Runs `f` on the window's paged list (picture-text, text or table); false
// when the window holds none.
template <class F>
bool OnPagedList(Neir& window, F f) {
    if (auto* list = window.Items<Tuw>()) return f(*list);
    if (auto* list = window.Items<Wenb>()) return f(*list);
    if (auto* list = window.Items<Biaog>()) return f(*list);
    return false;
}

}  // namespace

bool SetItemField(ProjectDocument& document, DocumentNode& window, size_t row, ItemField field,
                  const std::string& value) {
    bool written = false;
    document.Edit(window, MaskOf(field), [&](DocumentNode& node) {
        Neir* record = node.Window();
        if (record == nullptr) return;
        if (auto* list = record->Items<Dongh>()) {
            if (row >= list->Size()) return;
            if (std::string* text = AnimationField(list->At(row), field)) {
                *text = value;
                written = true;
            }
            return;
        }
        written =
            OnPagedList(*record, [&](auto& list) { return SetPaged(list, row, field, value); });
    });
    return written;
}

bool IsPlainOfflineMode(const std::string& mode) {
    return mode == texts::kModeOfflineSingle || mode == texts::kModeOfflineDual;
}

bool IsFlashEffect(const std::string& effect) {
    return effect == "闪烁3次" || effect == "闪烁5次";
}

bool ApplyItemEffect(ProjectDocument& document, DocumentNode& window, size_t row,
                     const std::string& effect, const std::string& mode) {
    bool speedSet = false;
    document.Edit(window, fields::kEffect, [&](DocumentNode& node) {
        Neir* record = node.Window();
        if (record == nullptr) return;
        OnPagedList(*record, [&](auto& list) {
            if (row >= list.Size()) return false;
            if (IsPlainOfflineMode(mode)) {
                for (const auto& item : list.Items()) item->tj = effect;
            } else {
                list.At(row).tj = effect;
            }
            if (IsFlashEffect(effect)) {
                list.At(row).sd = kFlashSpeed;
                speedSet = true;
            }
            return true;
        });
    });
    return speedSet;
}

}  // namespace core
