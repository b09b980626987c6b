#pragma once
// Writes the XML project file: UTF-8, no declaration, every record's
// attributes in their fixed order. It serializes the records and the names it
// is given and writes no file: the item files are a step of the save
// (project_save.h).

#include <QByteArray>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "core/document_tree.h"
#include "core/file_io.h"

namespace core {

// Whether a record keeps its text or table in a file of its own, which its
// element names: text items, table items, single-line and static texts.
template <class Record>
inline constexpr bool HasItemFile =
    std::is_same_v<Record, Wenb> || std::is_same_v<Record, Biaog> ||
    std::is_same_v<Record, DHWenb> || std::is_same_v<Record, JZWenb>;

// The file name an item's element holds in place of its record's own, by
// the record's address: a save names the new file of a changed item before
// the record takes that name (project_save.h).
using ItemFileNames = std::unordered_map<const void*, std::string>;

// The whole document of `tree`, screens in tree order, each item element
// holding the name `names` gives it, else its record's FileName.
// A value XML cannot hold (a control character other than the tab and the
// line breaks, and the like) fails the whole document, naming the record, the
// field and the character: no character is written in its place, so what the
// file holds reads back as the records held it.
Result<QByteArray> WriteProjectXml(const DocumentTree& tree, const ItemFileNames& names = {});

// Why the XML form cannot hold a value of `tree` (the first one found); none
// when it holds them all.
std::optional<std::string> UnwritableXmlValueIn(const DocumentTree& tree);

}  // namespace core
