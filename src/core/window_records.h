#pragma once
// The meaning of every record and field named here: docs/glossary.md.
// The third level of the document: a window (a rectangular area of a program)
// with its kind, its content and its play state (its preview image lives in
// the picture store, picture_store.h).

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "core/clock_layout.h"
#include "core/content_records.h"
#include "core/node_id.h"
#include "core/playlist.h"

namespace core {

// The kind of a window, from its `typet` text.
enum class WindowKind {
    PictureText,     // "图文": playlist of Tuw
    Text,            // "文本": playlist of Wenb
    SingleLineText,  // "单行文本": one DHWenb (also the dynamic-data window)
    StaticText,      // "静止文本": one JZWenb
    Animation,       // "动画": playlist of Dongh
    Table,           // "表格": playlist of Biaog
    DateTime,        // "时间": one Shiz
    Countdown,       // "计时": one Jis
    None,            // "温湿度" or any other text: no content
};

// The kind of a `typet` text; WindowKind::None for any text not listed.
WindowKind KindOfTypet(const std::string& typet);

// The `typet` text of a kind ("" for None).
const char* TypetOfKind(WindowKind kind);

// The name that makes a single-line text window the dynamic-data window.
inline constexpr const char* kDynamicDataName = "动态数据";

// What a window holds: nothing, a playlist, or one content record. A one-record
// kind holds null only when its project file lacked the content.
using WindowContent =
    std::variant<std::monostate, Playlist<Tuw>, Playlist<Wenb>, Playlist<Dongh>, Playlist<Biaog>,
                 std::unique_ptr<DHWenb>, std::unique_ptr<JZWenb>, std::unique_ptr<Shiz>,
                 std::unique_ptr<Jis>>;

// One window of a program.
struct Neir {
    std::string Name;          // window name; caption of its tree node
    std::string typet;         // kind text ("图文", "文本", "单行文本" ...)
    std::string Biank;         // outline: "无", "单线", "双线", other text three pixels
    std::string BiankColor;    // outline colour: "蓝", "红", "绿" or "黄"
    int32_t x = 0;             // left, in LEDs from the screen's left edge
    int32_t y = 0;             // top
    int32_t w = 0;             // width
    int32_t h = 0;             // height
    std::string pickedEffect;  // runtime: the effect drawn for an item whose effect is "随机"
    WindowContent content;     // the playlist or the content record
    int32_t pageCount = 0;     // runtime: pages in the offline data file
    std::unique_ptr<ClockLayout> clockLayout;  // runtime, "时间" only: own layout copy

    WindowKind Kind() const { return KindOfTypet(typet); }
    bool IsDynamicData() const;

    // Holds the same: equal fields, an equal playlist or content record
    // (what they hold, not where they are held). The effect drawn for a
    // "随机" item, the page count and the clock layout a build made are
    // run-time state no file holds: they take no part.
    bool operator==(const Neir& other) const;

    // The playlist when the window holds a list of `Item`, else null.
    template <class Item>
    Playlist<Item>* Items() {
        return std::get_if<Playlist<Item>>(&content);
    }
    template <class Item>
    const Playlist<Item>* Items() const {
        return std::get_if<Playlist<Item>>(&content);
    }

    // The content record when the window holds one of type `Record`, else null.
    template <class Record>
    Record* Content() const {
        const auto* held = std::get_if<std::unique_ptr<Record>>(&content);
        return held != nullptr ? held->get() : nullptr;
    }
};

// A window holding copies of what `window` holds.
Neir CopyOfWindow(const Neir& window);

// What a reader gives a window of `kind` before it reads the content: an empty
// playlist for the list kinds, no record for the one-record kinds.
WindowContent EmptyContentFor(WindowKind kind);

// The content of a new window of `kind`: an empty playlist, or a new content
// record with the add command's values.
WindowContent NewContentFor(WindowKind kind);

}  // namespace core
