#pragma once
// A whole document tree as JSON: screens in tree order, each with its
// programs, each with its windows and their content (records_json.h).

#include <QJsonArray>

#include "core/document_tree.h"
#include "core/records_json.h"

namespace core {

QJsonArray ProjectToJson(const DocumentTree& tree, Secrets secrets = Secrets::Masked);

}  // namespace core
