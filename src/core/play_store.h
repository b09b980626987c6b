#pragma once
// What a pass of the player or of the offline build counts, kept apart from
// the records that are saved and edited: the page an item shows, how far its
// entry effect has come, the played and prepared marks, an animation's frames
// and plays, a window's stay, and where the offline build put a program or a
// window in its data file. The player and the offline build are the only ones
// that write here; a save never sees any of it.
//
// Kept as the picture store keeps pictures (picture_store.h): one store
// belongs to each document tree (DocumentTree::Play()), entries are keyed by
// the record's address and made zero on first use, and the document forgets a
// record's entries when it releases the record. A record that lives outside
// any tree uses a store of its own.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>

#include "core/content_records.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

// The player's place in one paged item (a picture-text, text or table item,
// the single-line strip, the static text) or one animation item.
struct ItemPlay {
    uint32_t page = 0;       // the page (the strip's slice) now shown
    int32_t progress = 0;    // how far the page's entry effect has come
    uint8_t done = 0;        // played in the current pass
    uint8_t prepared = 0;    // the pages have been rendered
    int32_t plays = 0;       // animations: plays completed in the current pass
    uint8_t extracted = 0;   // animations: the frame files have been written
    int32_t frameCount = 0;  // animations: the frames extracted from the GIF
    uint32_t frame = 0;      // animations: the frame now shown
};

// The player's state of one window.
struct WindowPlay {
    uint8_t done = 0;   // played its content once in the current pass
    uint16_t stay = 0;  // the stay left on the page now shown, 100 ms steps
};

// Where the offline build put a program or a window in its data file.
struct SectorSpan {
    int32_t firstSector = 0;
    int32_t sectorCount = 0;
};

// The records the player keeps an ItemPlay for.
template <class Record>
concept PlayedContent = std::is_same_v<Record, Tuw> || std::is_same_v<Record, Wenb> ||
    std::is_same_v<Record, Biaog> || std::is_same_v<Record, Dongh> ||
    std::is_same_v<Record, DHWenb> || std::is_same_v<Record, JZWenb>;

class PlayStore {
  public:
    PlayStore() = default;
    PlayStore(const PlayStore&) = delete;
    PlayStore& operator=(const PlayStore&) = delete;

    // The player's state, made zero on first use.
    template <PlayedContent Record>
    ItemPlay& Item(const Record& record) {
        return items_[&record];
    }
    WindowPlay& Window(const Neir& window) { return windows_[&window]; }

    // The state as it stands, zero when none was made; nothing is added.
    template <PlayedContent Record>
    ItemPlay ItemOf(const Record& record) const {
        return Found(items_, &record);
    }
    WindowPlay WindowOf(const Neir& window) const { return Found(windows_, &window); }

    // The offline build's record of where it wrote.
    SectorSpan& Sectors(const Prgrm& program) { return sectors_[&program]; }
    SectorSpan& Sectors(const Neir& window) { return sectors_[&window]; }
    SectorSpan SectorsOf(const Prgrm& program) const { return Found(sectors_, &program); }
    SectorSpan SectorsOf(const Neir& window) const { return Found(sectors_, &window); }

    // Forgets a released record's state; a window takes its content's with it.
    void ForgetWindow(const Neir& window);
    void ForgetProgram(const Prgrm& program) { sectors_.erase(&program); }
    template <PlayedContent Record>
    void ForgetItem(const Record& record) {
        items_.erase(&record);
    }
    void Clear();

    // Entries held, of every kind.
    size_t Size() const { return items_.size() + windows_.size() + sectors_.size(); }

  private:
    template <class Value>
    static Value Found(const std::unordered_map<const void*, Value>& map, const void* key) {
        const auto found = map.find(key);
        return found != map.end() ? found->second : Value{};
    }

    std::unordered_map<const void*, ItemPlay> items_;
    std::unordered_map<const void*, WindowPlay> windows_;
    std::unordered_map<const void*, SectorSpan> sectors_;
};

}  // namespace core
