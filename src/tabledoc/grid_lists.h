#pragma once
// The lists a grid keeps beside its cells: tree columns, data bindings,
// database connections, formula user functions and user constants.

#include <cstdint>
#include <vector>

#include "tabledoc/grid_model.h"

namespace tabledoc {

class DocumentArchive;

void WriteTreeColumns(DocumentArchive& ar, const std::vector<TreeColumn>& columns);
void ReadTreeColumns(DocumentArchive& ar, std::vector<TreeColumn>& columns);

// Binding and connection lists: count, then (when above 0) the count again
// and each record with its size. The size includes the second count.
uint32_t GetRecordListSize(const std::vector<RawTaggedRecord>& list);
void WriteRecordList(DocumentArchive& ar, const std::vector<RawTaggedRecord>& list,
                     uint32_t endTag);
// Reads the list after its first count; returns the list's size.
uint32_t ReadRecordList(DocumentArchive& ar, std::vector<RawTaggedRecord>& list, uint32_t endTag);

void WriteUserFunctions(DocumentArchive& ar, const std::vector<UserFunction>& functions);
void ReadUserFunctions(DocumentArchive& ar, std::vector<UserFunction>& functions);
void WriteUserConstants(DocumentArchive& ar, const std::vector<UserConstant>& constants);
void ReadUserConstants(DocumentArchive& ar, std::vector<UserConstant>& constants);

inline constexpr uint32_t kDataBindingEndTag = 8999;
inline constexpr uint32_t kConnectionEndTag = 9999;

}  // namespace tabledoc
