#pragma once
// DocumentPropertiesSection: company, title and author texts, a date and five
// further fields, the last part of every document.

#include <cstdint>

#include "tabledoc/grid_model.h"

namespace tabledoc {

class DocumentArchive;

int16_t SerializeDocumentProperties(DocumentArchive& ar, DocumentProperties& properties);

}  // namespace tabledoc
