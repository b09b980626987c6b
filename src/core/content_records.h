#pragma once
// The meaning of every record and field named here: docs/glossary.md.
// The content of windows: the playlist items of the list kinds (picture-text,
// text, table, animation) and the one content record of the other kinds
// (single-line text, static text, date/time, countdown).
//
// Texts are UTF-8. Settings hold the texts the panels offer and the renderers
// compare ("黑", "一级", "y"); numbers typed into boxes stay decimal text.
// A default-constructed record is all empty and zero, as a project reader
// expects; the New...() functions give the values of the add commands.
// Every record owns its stream where it has one; what is drawn from a record
// lives in the picture store (picture_store.h), and what a pass of the player
// counts in the play store (play_store.h).

#include <cstdint>
#include <string>

#include "core/unsaved_state.h"

namespace core {

// A memory stream: the bytes of an RTF document (text items) or a text whose
// lines end with CR LF (single-line and static text), UTF-8 in memory.
using MemoryStream = std::string;

// A picture or text file of a picture-text window, shown page by page.
struct Tuw : TextItemRunState {
    std::string FileN;      // full path of the file; caption of the item node
    std::string type;       // the file's extension with its dot, as spelled (".bmp")
    std::string bj;         // background colour: "黑", "红", "绿" or "黄"
    std::string tj;         // entry effect name, "随机" for a random one
    std::string sd;         // speed: "一级" .. "十级"
    std::string tl;         // stay after each page, decimal, 100 ms steps
    uint8_t qc = 0;         // 播放时清场: clear the window before the first page
    // The last page and the layout of an ".rtf" or ".txt" item are run-time
    // state (TextItemRunState), not saved.
    bool operator==(const Tuw&) const = default;
};

// A rich-text item of a text window, shown page by page.
struct Wenb : TextItemRunState {
    std::string name;      // item name; caption of the item node
    std::string FileName;  // RTF file that keeps the text between runs; "" until saved
    std::string bj;
    std::string tj;
    std::string sd;
    std::string tl;
    uint8_t qc = 0;
    MemoryStream stream;  // the text as RTF
    // The last page and the layout are run-time state (TextItemRunState).
    bool operator==(const Wenb&) const = default;
};

// A table document item of a table window, shown page by page.
struct Biaog : PagedItemRunState {
    std::string name;      // item name; caption of the item node
    std::string FileName;  // the table document (".biaog")
    std::string bj;
    std::string tj;
    std::string sd;
    std::string tl;
    uint8_t qc = 0;
    // The table document as its file holds it (as a text item holds its
    // RTF): what the editor changes and a save writes. Empty while the item
    // has none in memory (a new item before its editor closed, or a file that
    // could not be read): then its file, as it is, is the table.
    std::string document;
    bool operator==(const Biaog&) const = default;
};

// A GIF animation item of an animation window.
struct Dongh {
    std::string name;        // full path of the GIF file
    std::string cis;         // plays per pass, decimal
    std::string tl;          // stay after each play, decimal, 100 ms steps
    std::string bianh;       // stem of the frame files "gif/<bianh>-<n>.bmp"
    std::string gldys;       // colour removed from the frames: "白色" or "黑色"
    bool operator==(const Dongh&) const = default;
};

// The content of a single-line text window (also of the dynamic-data window).
struct DHWenb : SingleLineRunState {
    uint8_t wbFile = 0;       // 1: the text comes from an external file
    std::string FileName;     // the external file, or the file a save made for the text
    std::string bj;           // background colour
    std::string tj;           // entry effect of the text line
    std::string sd;           // speed: "一级" .. "十级"
    std::string tl;           // stay, decimal, 100 ms steps
    std::string zit;          // font name
    std::string dax;          // font size in points, decimal
    std::string yans;         // text colour: "黄", "绿", "红" or "黑"
    uint8_t b = 0;            // bold
    uint8_t i = 0;            // italic
    uint8_t u = 0;            // underline
    std::string offset;       // vertical shift in pixels, decimal, -9..9
    MemoryStream stream;      // the text, lines ended by CR LF
    // What the renderer measured of the strip is run-time state
    // (SingleLineRunState), not saved.
    bool operator==(const DHWenb&) const = default;
};

// The content of a static text window.
struct JZWenb {
    std::string FileName;  // file that keeps the text between runs; "" until saved
    std::string hangj;     // line spacing, decimal
    std::string zij;       // character spacing, decimal
    std::string duiq;      // alignment: "左对齐", "右对齐", "居中" or "平分"
    std::string bj;        // background colour
    std::string zit;       // font name
    std::string dax;       // font size in points, decimal
    std::string yans;      // text colour
    uint8_t b = 0;
    uint8_t i = 0;
    uint8_t u = 0;
    MemoryStream stream;  // the text's lines, each ended by CR LF
    bool operator==(const JZWenb&) const = default;
};

// The content of a date/time window: a digital or an analog clock.
struct Shiz {
    std::string fengg;  // "模拟时钟" analog; else the sample date of a digital clock
    std::string gud;    // fixed text drawn on the analog face
    std::string gud_zit;
    std::string gud_dax;
    std::string gud_yans;
    uint8_t gud_b = 0;
    uint8_t gud_i = 0;
    uint8_t gud_u = 0;
    std::string shib_yans;  // hour-mark colour
    std::string shib_x;     // hour-mark width, decimal
    std::string shib_y;     // hour-mark height, decimal
    std::string shib_xing;  // hour-mark shape: "圆形", "方形" or "圆角形"
    std::string fenb_yans;  // minute-mark colour
    std::string fenb_x;
    std::string fenb_y;
    std::string fenb_xing;
    std::string shiz_yans;   // hour hand colour
    std::string fenz_yans;   // minute hand colour
    std::string miaoz_yans;  // second hand colour
    std::string xiaos;       // "24" or "12" hours
    std::string nianf;       // year digits: "2" or "4"
    std::string fenh;        // "单行" one row, "多行" several rows
    std::string gouc_n;      // year shown: "y" or "n"
    std::string gouc_y;      // month
    std::string gouc_r;      // day
    std::string gouc_xq;     // weekday
    std::string gouc_s;      // hour
    std::string gouc_f;      // minute
    std::string gouc_m;      // second
    std::string zit;         // font of the date and time
    std::string dax;
    std::string yans;
    uint8_t b = 0;
    uint8_t i = 0;
    uint8_t u = 0;
    bool operator==(const Shiz&) const = default;
};

// The content of a countdown window: the time left until a target moment.
struct Jis {
    std::string gud;    // fixed text
    uint8_t tians = 0;  // days shown
    uint8_t xiaos = 0;  // hours shown
    uint8_t fenz = 0;   // minutes shown
    uint8_t miao = 0;   // seconds shown
    uint8_t duoh = 0;   // two lines
    std::string zit;
    std::string dax;
    std::string yans;
    uint8_t b = 0;
    uint8_t i = 0;
    uint8_t u = 0;
    std::string daod_nian;  // target year, decimal
    std::string daod_yue;
    std::string daod_ri;
    std::string daod_shi;
    std::string daod_fen;
    std::string daod_miao;
    bool operator==(const Jis&) const = default;
};

// New items, as the playlist commands make them.
Tuw NewTuw(const std::string& filePath);
Wenb NewWenb();
// `tableFileName` comes from NewTableFileName() (table_file_name.h).
Biaog NewBiaog(const std::string& tableFileName);
// `stem` comes from AnimationStem() (animation_stem.h).
Dongh NewDongh(const std::string& gifPath, const std::string& stem);

// New content records, as the add-window commands make them.
DHWenb NewDHWenb();
JZWenb NewJZWenb();
Shiz NewShiz();
Jis NewJis();

// The extension of a file name with its dot, spelled as in the name; "" when
// the name has none.
std::string FileExtension(const std::string& filePath);

}  // namespace core
