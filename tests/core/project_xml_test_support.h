#pragma once
// Shared pieces of the XML project file tests: a temporary program folder and
// a dump of every stored field of a tree, so two trees compare field by field
// with a readable difference.

#include <QByteArray>
#include <QTemporaryDir>
#include <string>

#include "core/document_tree.h"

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

QByteArray ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const QByteArray& bytes);

}  // namespace core::testing
