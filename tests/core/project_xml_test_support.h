#pragma once
// Shared pieces of the XML project file tests: a temporary program folder and
// a dump of every stored field of a tree, so two trees compare field by field
// with a readable difference.

#include <QByteArray>
#include <QTemporaryDir>
#include <string>

#include "core/document_tree.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"

namespace core::testing {

// Points platform::AppDir() at a fresh temporary folder while it lives.
class TempAppDir {
  public:
    TempAppDir();
    ~TempAppDir();
    std::string Path(const std::string& relative) const;

  private:
    QTemporaryDir dir_;
};

// One line per stored field ("显示屏 1 > 节目 2 > 内容 3 > 图文 1: tl=250"),
// streams included, in tree order.
std::string StoredFields(const DocumentTree& tree);
std::string StoredFields(const ProjectDocument& document);

// Saves `document` as XML under `name` (asking `askName` when it is empty)
// and gives back the name it was saved under.
SaveResult SaveXmlAs(ProjectDocument& document, std::string& name, const ProjectNameAsker& askName);

QByteArray ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const QByteArray& bytes);

}  // namespace core::testing
