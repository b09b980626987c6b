#include "core/window_records.h"

#include <array>
#include <utility>

#include "core/record_texts.h"

namespace core {

using namespace core::texts;

namespace {

struct KindText {
    WindowKind kind;
    std::string_view typet;  // one of the kind texts, each a whole literal
};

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

}  // namespace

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
