#pragma once
// Reads an XML project file into new records. The whole file is parsed and
// checked, and every text file it names is loaded, before anything is handed
// back, so a caller can keep its document unchanged when the file is bad.

#include <QByteArray>
#include <string>
#include <variant>

#include "core/project_content.h"

namespace core {

struct ProjectReadError {
    std::string message;  // the text shown to the user
    std::string where;    // element path and attribute, shown after the file's name
};

// The `where` of an error of the file as a whole (not well-formed XML).
inline constexpr const char* kWholeDocument = "document";

std::variant<ProjectContent, ProjectReadError> ReadProjectXml(const QByteArray& bytes);

// Text of a single-line or static text file, decoded as every text a user
// gives (platform/outside_text.h), its lines ended by CR LF as the memos
// keep them.
std::string DecodeItemText(const QByteArray& bytes);

}  // namespace core
