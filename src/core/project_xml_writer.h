#pragma once
// Writes the XML project file: UTF-8, no declaration, every record's
// attributes in their fixed order. Writing a window also writes the text files
// of its text items, single-line text and static text (and names new ones), so
// the records are changed where a file gets its first name.

#include <QByteArray>
#include <optional>
#include <string>
#include <variant>

#include "core/document_tree.h"
#include "core/file_io.h"

namespace core {

// The whole document of `tree`, screens in tree order; the error of the first
// item file that could not be written. What the saves of item files that
// counted still have to say is added to `warnings`, a line each.
// A value XML cannot hold (a control character other than the tab and the
// line breaks, and the like) fails the whole document, naming the record, the
// field and the character: no character is written in its place, so what the
// file holds reads back as the records held it.
Result<QByteArray> WriteProjectXml(const DocumentTree& tree, std::string& warnings);

// Why the XML form cannot hold a value of `tree` (the first one found); none
// when it holds them all.
std::optional<std::string> UnwritableXmlValueIn(const DocumentTree& tree);

}  // namespace core
