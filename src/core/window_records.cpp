/*
 * Compares, copies and classifies window records. Equality and copying both walk the content
 * variant with std::visit, and the SameHeld and CopyHeld overloads handle each alternative: a held
 * record is compared or copied by value, a playlist is copied through its Copy, and an empty
 * variant copies as empty. The kind table maps each typet text to a WindowKind in both directions.
 * The two content factories give a reader empty content, and give the add command filled-in
 * records.
 */
#include "core/window_records.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/record_texts.h"

namespace core {

using namespace core::texts;

namespace {

struct KindText {
    WindowKind kind;
    std::string_view typet;  // one of the kind texts, each a whole literal
};

// Both lookups scan this table in order; each kind appears once, so each direction finds at most
// one match, and None has no entry.
constexpr std::array kKindTexts{
    KindText{WindowKind::PictureText, kKindPictureText},
    KindText{WindowKind::Text, kKindText},
    KindText{WindowKind::SingleLineText, kKindSingleLineText},
    KindText{WindowKind::StaticText, kKindStaticText},
    KindText{WindowKind::Animation, kKindAnimation},
    KindText{WindowKind::Table, kKindTable},
    KindText{WindowKind::DateTime, kKindDateTime},
    KindText{WindowKind::Countdown, kKindCountdown},
};

// Equal when both are null or both hold equal records.
template <class Record>
bool SameHeld(const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) {
    // Two nulls are equal and one null is not, so a window with no content record differs from one
    // that holds a record.
    return a == nullptr || b == nullptr ? a == b : *a == *b;
}

template <class Record>
std::unique_ptr<Record> CopyHeld(const std::unique_ptr<Record>& held) {
    return held != nullptr ? std::make_unique<Record>(*held) : nullptr;
}

template <class Record>
bool SameHeld(const Record& a, const Record& b) {
    return a == b;
}

std::monostate CopyHeld(std::monostate) {
    return {};
}

template <class Item>
Playlist<Item> CopyHeld(const Playlist<Item>& list) {
    return list.Copy();
}

}  // namespace

bool Neir::operator==(const Neir& other) const {
    const auto fields = [](const Neir& n) {
        return std::tie(n.Name, n.typet, n.Biank, n.BiankColor, n.x, n.y, n.w, n.h);
    };
    // Checking the variant index first keeps the std::get below from throwing, because the other
    // content holds the same alternative.
    if (fields(*this) != fields(other) || content.index() != other.content.index()) return false;
    return std::visit(
        [&other](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            return SameHeld(held, std::get<Held>(other.content));
        },
        content);
}

Neir CopyOfWindow(const Neir& window) {
    Neir copy;
    copy.Name = window.Name;
    copy.typet = window.typet;
    copy.Biank = window.Biank;
    copy.BiankColor = window.BiankColor;
    copy.x = window.x;
    copy.y = window.y;
    copy.w = window.w;
    copy.h = window.h;
    // pickedEffect, pageCount and clockLayout are copied although equality ignores them;
    // clockLayout gets its own copy rather than a shared pointer.
    copy.pickedEffect = window.pickedEffect;
    copy.content = std::visit([](const auto& held) -> WindowContent { return CopyHeld(held); },
                              window.content);
    copy.pageCount = window.pageCount;
    copy.clockLayout = CopyHeld(window.clockLayout);
    return copy;
}

WindowKind KindOfTypet(const std::string& typet) {
    for (const auto& k : kKindTexts)
        if (typet == k.typet) return k.kind;
    return WindowKind::None;
}

const char* TypetOfKind(WindowKind kind) {
    for (const auto& k : kKindTexts)
        if (k.kind == kind) return k.typet.data();
    return "";
}

bool Neir::IsDynamicData() const {
    // Both conditions must hold: a window of another kind with this name is not the dynamic-data
    // window.
    return Kind() == WindowKind::SingleLineText && Name == kDynamicDataName;
}

WindowContent EmptyContentFor(WindowKind kind) {
    switch (kind) {
        case WindowKind::PictureText:
            return Playlist<Tuw>{};
        case WindowKind::Text:
            return Playlist<Wenb>{};
        case WindowKind::Animation:
            return Playlist<Dongh>{};
        case WindowKind::Table:
            return Playlist<Biaog>{};
        case WindowKind::SingleLineText:
            return std::unique_ptr<DHWenb>{};
        case WindowKind::StaticText:
            return std::unique_ptr<JZWenb>{};
        case WindowKind::DateTime:
            return std::unique_ptr<Shiz>{};
        case WindowKind::Countdown:
            return std::unique_ptr<Jis>{};
        case WindowKind::None:
            break;
    }
    return std::monostate{};
}

WindowContent NewContentFor(WindowKind kind) {
    switch (kind) {
        case WindowKind::SingleLineText:
            // The one-record kinds get a filled record, while the list kinds and None fall through
            // to the empty content.
            return std::make_unique<DHWenb>(NewDHWenb());
        case WindowKind::StaticText:
            return std::make_unique<JZWenb>(NewJZWenb());
        case WindowKind::DateTime:
            return std::make_unique<Shiz>(NewShiz());
        case WindowKind::Countdown:
            return std::make_unique<Jis>(NewJis());
        default:
            return EmptyContentFor(kind);
    }
}

}  // namespace core
