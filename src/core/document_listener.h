#pragma once
// What a view of the project document hears. Every change of the document
// (its tree, a record's fields, a playlist, the selection, the current screen,
// the file name) reaches every listener through these calls. The "about to"
// calls come while the document is still as before, so an item model can
// announce rows before they change.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/document_tree.h"

namespace core {

// Which fields of a record an edit changed.
using FieldMask = uint32_t;
namespace fields {
inline constexpr FieldMask kName = 1u << 0;      // Name, item name or file: the caption
inline constexpr FieldMask kGeometry = 1u << 1;  // position and size
inline constexpr FieldMask kContent = 1u << 2;   // text, file, stream
inline constexpr FieldMask kEffect = 1u << 3;    // entry effect, speed, stay
inline constexpr FieldMask kStyle = 1u << 4;     // font, colours, outline, alignment
inline constexpr FieldMask kTiming = 1u << 5;    // play time, schedule, counts
inline constexpr FieldMask kBorder = 1u << 6;    // flowing border
inline constexpr FieldMask kSettings = 1u << 7;  // card, link and format settings
// The window's picture drawn anew from its record (and what the drawing keeps
// beside it), told by ProjectDocument::Draw only: the record's own fields, the
// text above all, are as they were.
inline constexpr FieldMask kPicture = 1u << 8;
// The name of the file that keeps an item's text or table, given by a save
// to an item whose content went into a new file (core/project_save.h): what
// the file holds is what the record held, so nothing shown or drawn changes
// but the name.
inline constexpr FieldMask kItemFile = 1u << 9;
inline constexpr FieldMask kAll = ~FieldMask{0};
}  // namespace fields

// The node calls of the tree (added, removed, moved, with their "about to"
// calls) and the rest of the document's changes.
class DocumentListener : public TreeObserver {
  public:
    // The node's record (a window: its content too) changed in `changed`.
    virtual void NodeChanged(DocumentNode& /*node*/, FieldMask /*changed*/) {}

    // Items of a window's playlist; rows count its items.
    virtual void ItemAboutToBeAdded(DocumentNode& /*window*/, size_t /*row*/) {}
    virtual void ItemAdded(DocumentNode& /*window*/, size_t /*row*/) {}
    virtual void ItemAboutToBeRemoved(DocumentNode& /*window*/, size_t /*row*/) {}
    virtual void ItemRemoved(DocumentNode& /*window*/, size_t /*row*/) {}
    // The item at `from` now stands at `to`.
    virtual void ItemMoved(DocumentNode& /*window*/, size_t /*from*/, size_t /*to*/) {}
    // The fields `changed` of the item at `row` changed (its name, file,
    // effect, stream ...).
    virtual void ItemChanged(DocumentNode& /*window*/, size_t /*row*/, FieldMask /*changed*/) {}

    virtual void SelectionChanged(DocumentNode* /*selected*/) {}
    // The screen node that is current, null for none.
    virtual void CurrentScreenChanged(DocumentNode* /*screenNode*/) {}
    virtual void FileNameChanged(const std::string& /*fileName*/) {}
    // The project now holds changes its file does not (or holds none again).
    virtual void ModifiedChanged(bool /*modified*/) {}
    // A send or an export of the screen ended: it changed no record, but what
    // the preview showed while it ran (a played send's frames, none at all)
    // is not the screen's as it stands.
    virtual void SendEnded(DocumentNode& /*screenNode*/) {}
};

}  // namespace core
