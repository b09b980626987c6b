/*
 * Builds the records the add commands create, each starting from a default-constructed record and
 * filling in the panels' initial choices. The paged items (picture-text, text, table) share one
 * set of background and effect values through SetPagedItemDefaults. The single-line, static text,
 * date/time and countdown contents share font values through SetFontDefaults. Changing either
 * helper therefore changes every record that calls it. FileExtension supplies the type field of a
 * picture-text item.
 */
#include "core/content_records.h"

#include "core/record_texts.h"

namespace core {

using namespace texts;

namespace {

// Background, effect, speed, stay and clear flag of a new paged item.
template <class Item>
void SetPagedItemDefaults(Item& item) {
    item.bj = kColourBlack;
    item.tj = "翻页";
    item.sd = "一级";
    item.tl = "10";
    item.qc = 1;
}

// Font name, size and colour of new text-bearing content.
template <class Content>
void SetFontDefaults(Content& content, const char* size) {
    content.zit = "宋体";
    content.dax = size;
    content.yans = kColourYellow;
}

}  // namespace

std::string FileExtension(const std::string& filePath) {
    const auto slash = filePath.find_last_of("/\\");
    const auto dot = filePath.find_last_of('.');
    // A dot before the last separator belongs to a directory, so "dir.v1/readme" gives "".
    // "a/b.Bmp" gives ".Bmp", spelled as in the name, and "a/b." gives ".".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return filePath.substr(dot);
}

Tuw NewTuw(const std::string& filePath) {
    Tuw item;
    item.FileN = filePath;
    item.type = FileExtension(filePath);
    // The defaults stay of "10" steps of 100 ms is one second after each page.
    SetPagedItemDefaults(item);
    return item;
}

Wenb NewWenb() {
    Wenb item;
    item.name = "文本";
    SetPagedItemDefaults(item);
    return item;
}

Biaog NewBiaog(const std::string& tableFileName) {
    Biaog item;
    item.name = "表格";
    item.FileName = tableFileName;
    SetPagedItemDefaults(item);
    return item;
}

Dongh NewDongh(const std::string& gifPath, const std::string& stem) {
    Dongh item;
    item.name = gifPath;
    item.cis = "1";
    // Dongh has no background or effect fields, so it takes none of the paged defaults.
    item.tl = "1";
    item.bianh = stem;
    item.gldys = "白色";
    return item;
}

DHWenb NewDHWenb() {
    DHWenb c;
    c.bj = kColourBlack;
    c.tj = "左移";
    c.sd = "十级";
    // A stay of 0 steps, where the paged items take 10.
    c.tl = "0";
    SetFontDefaults(c, "24");
    c.offset = "0";
    return c;
}

JZWenb NewJZWenb() {
    JZWenb c;
    c.hangj = "10";
    c.zij = "10";
    c.duiq = "居中";
    c.bj = kColourBlack;
    SetFontDefaults(c, "12");
    return c;
}

Shiz NewShiz() {
    Shiz c;
    c.fengg = "2009-01-01";
    c.gud_zit = "宋体";
    c.gud_dax = "12";
    c.gud_yans = kColourYellow;
    c.shib_yans = kColourYellow;
    c.shib_x = "6";
    c.shib_y = "6";
    c.shib_xing = "圆形";
    c.fenb_yans = kColourRed;
    c.fenb_x = "2";
    c.fenb_y = "2";
    c.fenb_xing = "方形";
    c.shiz_yans = kColourYellow;
    c.fenz_yans = kColourRed;
    c.miaoz_yans = kColourGreen;
    c.xiaos = "24";
    c.nianf = "4";
    c.fenh = "多行";
    c.gouc_n = "y";
    c.gouc_y = "y";
    c.gouc_r = "y";
    c.gouc_xq = "n";
    c.gouc_s = "y";
    c.gouc_f = "y";
    c.gouc_m = "y";
    // Sets only zit, dax and yans; the gud_ font of the analog face is set separately above.
    SetFontDefaults(c, "12");
    return c;
}

Jis NewJis() {
    Jis c;
    c.gud = "固定文字";
    // Every shown-part flag and the two-line flag start set to 1.
    c.tians = 1;
    c.xiaos = 1;
    c.fenz = 1;
    c.miao = 1;
    c.duoh = 1;
    SetFontDefaults(c, "12");
    c.daod_nian = "2009";
    c.daod_yue = "10";
    c.daod_ri = "20";
    c.daod_shi = "0";
    c.daod_fen = "0";
    c.daod_miao = "0";
    return c;
}

}  // namespace core
