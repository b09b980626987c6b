#pragma once
// The attributes of every element of the XML project file, in the order the
// writer sets them, each bound to its record field and value form. The writer
// walks a table in order; the reader looks each attribute up by its name.

#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/content_records.h"
#include "core/project_xml_values.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

template <class Record>
struct XmlField {
    QString name;
    std::function<QString(const Record&)> write;
    // Sets the field from the attribute's text (nullopt: the attribute is
    // missing); empty for an attribute that is written but not read back.
    std::function<Result<void>(Record&, const std::optional<QString>&)> read;
};

template <class Record>
using XmlFieldTable = std::vector<XmlField<Record>>;

const XmlFieldTable<Scrn>& ScreenFields();    // "显示屏", 60 attributes
const XmlFieldTable<Prgrm>& ProgramFields();  // "节目", 229 attributes
const XmlFieldTable<Neir>& WindowFields();    // "内容", 8 attributes
const XmlFieldTable<Tuw>& TuwFields();        // "图文"
const XmlFieldTable<Wenb>& WenbFields();      // "文本"
const XmlFieldTable<Dongh>& DonghFields();    // "动画"
const XmlFieldTable<Biaog>& BiaogFields();    // "表格"
const XmlFieldTable<DHWenb>& DHWenbFields();  // "单行文本"
const XmlFieldTable<JZWenb>& JZWenbFields();  // "静止文本"
const XmlFieldTable<Shiz>& ShizFields();      // "时间"
const XmlFieldTable<Jis>& JisFields();        // "计时"

// The table of an item or content record by its type.
template <class Record>
const XmlFieldTable<Record>& FieldsOf() {
    if constexpr (std::is_same_v<Record, Tuw>) return TuwFields();
    if constexpr (std::is_same_v<Record, Wenb>) return WenbFields();
    if constexpr (std::is_same_v<Record, Dongh>) return DonghFields();
    if constexpr (std::is_same_v<Record, Biaog>) return BiaogFields();
    if constexpr (std::is_same_v<Record, DHWenb>) return DHWenbFields();
    if constexpr (std::is_same_v<Record, JZWenb>) return JZWenbFields();
    if constexpr (std::is_same_v<Record, Shiz>) return ShizFields();
    if constexpr (std::is_same_v<Record, Jis>) return JisFields();
}

}  // namespace core
