#pragma once
// Writes the XML project file: UTF-8, no declaration, every record's
// attributes in their fixed order. Writing a window also writes the text files
// of its text items, single-line text and static text (and names new ones),
// so the records are changed where a file gets its first name.

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamWriter>
#include <optional>
#include <variant>

#include "core/document_tree.h"
#include "core/file_io.h"

namespace core {

class ProjectXmlWriter {
  public:
    ProjectXmlWriter();

    void BeginScreen(const Scrn& screen);
    void BeginProgram(const Prgrm& program);
    // The window's "内容" element with its items; writes the item text files.
    std::optional<FileError> WriteWindow(Neir& window);
    void End();  // closes the screen or program element begun last

    // Closes the document and gives its bytes.
    QByteArray Finish();

  private:
    QByteArray bytes_;
    QBuffer buffer_;
    QXmlStreamWriter xml_;
};

// The whole document of `tree`, screens in tree order.
std::variant<QByteArray, FileError> WriteProjectXml(DocumentTree& tree);

}  // namespace core
