#pragma once
// What is drawn for showing, kept apart from the records that are saved: each
// window's picture on the preview, each playlist item's pages, the rendered
// picture of each one-record content (the single-line text's whole strip, the
// static text, the clock, the countdown) and each screen's composed frame.
//
// One store belongs to each document tree (DocumentTree::Pictures()), so the
// program's document and any other document never see each other's pictures.
// Pictures are keyed by the record they were drawn from: records keep their
// address for as long as they live in the tree (nodes and playlist items are
// each held by their own allocation), and the document forgets a record's
// pictures when it releases the record, so a later record at the same address
// never shows a stale picture. A record that lives outside any tree (a test's
// or the probe's own) uses a store of its own in the same way.
//
// A picture is made empty on first use; the renderers fill it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/node_id.h"
#include "core/window_records.h"
#include "platform/bitmap.h"

namespace core {

struct Scrn;

// A window's picture on the preview: the rendered window at its place on the
// screen, carrying the window's tree node. `picture` is the window's size.
struct PreviewImage {
    int32_t left = 0;
    int32_t top = 0;
    platform::Bitmap picture;
    NodeId tag = kNoNode;  // the window's tree node
};

class PictureStore {
  public:
    PictureStore() = default;
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // The window's preview image.
    PreviewImage& Window(const Neir& window);
    const PreviewImage* FindWindow(const Neir& window) const;

    // An item's pages one below the other (an animation item: the frame now
    // shown), or a content record's rendered picture (the single-line text:
    // its whole text strip).
    platform::Bitmap& Picture(const Tuw& item) { return PictureOf(&item); }
    platform::Bitmap& Picture(const Wenb& item) { return PictureOf(&item); }
    platform::Bitmap& Picture(const Biaog& item) { return PictureOf(&item); }
    platform::Bitmap& Picture(const Dongh& item) { return PictureOf(&item); }
    platform::Bitmap& Picture(const DHWenb& content) { return PictureOf(&content); }
    platform::Bitmap& Picture(const JZWenb& content) { return PictureOf(&content); }
    platform::Bitmap& Picture(const Shiz& content) { return PictureOf(&content); }
    platform::Bitmap& Picture(const Jis& content) { return PictureOf(&content); }
    // The screen's composed frame.
    platform::Bitmap& Frame(const Scrn& screen) { return PictureOf(&screen); }

    // What a one-record content's picture was drawn from: the drawn fields of
    // the record and the window's size, as its renderer spells them. A build
    // reuses a picture only when its record still reads the same, so it never
    // takes a picture drawn before the record changed (or before a drawing of
    // it failed). A picture with no source noted counts as drawn from nothing.
    void SetDrawnFrom(const DHWenb& content, std::string source) {
        sources_[&content] = std::move(source);
    }
    void SetDrawnFrom(const JZWenb& content, std::string source) {
        sources_[&content] = std::move(source);
    }
    bool IsDrawnFrom(const DHWenb& content, const std::string& source) const {
        return SourceIs(&content, source);
    }
    bool IsDrawnFrom(const JZWenb& content, const std::string& source) const {
        return SourceIs(&content, source);
    }

    // The picture when one has been made, else null.
    template <class Record>
    const platform::Bitmap* Find(const Record& record) const {
        const auto found = pictures_.find(&record);
        return found != pictures_.end() ? &found->second : nullptr;
    }

    // Forgets the pictures of a released record; a window takes its content's
    // pictures with it.
    void ForgetWindow(const Neir& window);
    void ForgetScreen(const Scrn& screen) { pictures_.erase(&screen); }
    template <class Item>
    void ForgetItem(const Item& item) {
        pictures_.erase(&item);
        sources_.erase(&item);
    }
    void Clear();

    // Pictures held (window images included).
    size_t Size() const { return pictures_.size() + windows_.size(); }

  private:
    platform::Bitmap& PictureOf(const void* record) { return pictures_[record]; }
    bool SourceIs(const void* record, const std::string& source) const {
        const auto found = sources_.find(record);
        return found != sources_.end() && found->second == source;
    }

    std::unordered_map<const void*, platform::Bitmap> pictures_;
    std::unordered_map<const Neir*, PreviewImage> windows_;
    std::unordered_map<const void*, std::string> sources_;
};

// Places the window's preview image at the window's rectangle, black, tagged
// with `node`.
void PlacePreviewImage(PictureStore& pictures, const Neir& window, NodeId node);

}  // namespace core
