#include "render/window_numbers.h"

#include <stdexcept>

#include "core/content_records.h"
#include "core/conversion_messages.h"
#include "render/play_numbers.h"

namespace render {

namespace {

core::Result<void> CheckNumber(const core::Neir& window, const char* field,
                               const std::string& text) {
    try {
        static_cast<void>(StrToInt(text));
        return core::Done();
    } catch (const std::runtime_error& error) {
        return core::Failure{core::WindowFieldMessage(window.Name, field, error.what())};
    }
}

template <class Item>
core::Result<void> CheckStays(const core::Neir& window) {
    if (const auto* items = window.Items<Item>())
        for (const auto& item : items->Items())
            if (auto checked = CheckNumber(window, "停留", item->tl); !checked.ok()) return checked;
    return core::Done();
}

}  // namespace

core::Result<void> CheckWindowNumbers(const core::Neir& window) {
    if (const auto* line = window.Content<core::DHWenb>()) return CheckNumber(window, "停留", line->tl);
    if (auto checked = CheckStays<core::Tuw>(window); !checked.ok()) return checked;
    if (auto checked = CheckStays<core::Wenb>(window); !checked.ok()) return checked;
    if (auto checked = CheckStays<core::Biaog>(window); !checked.ok()) return checked;
    if (const auto* animations = window.Items<core::Dongh>())
        for (const auto& item : animations->Items()) {
            if (auto checked = CheckNumber(window, "循环次数", item->cis); !checked.ok())
                return checked;
            if (auto checked = CheckNumber(window, "间隔停留", item->tl); !checked.ok())
                return checked;
        }
    return core::Done();
}

}  // namespace render
