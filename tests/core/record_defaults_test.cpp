// The values every creator gives a new record, field by field.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "core/new_window.h"
#include "core/records_json.h"
#include "core/screen_records.h"

namespace {

using core::WindowCommand;

// One expected default: a field of a record kind and its JSON value. Because the value is a
// QJsonValue, the string "10" and the number 10 count as different values.
struct DefaultCase {
    const char* record;
    const char* field;
    QJsonValue expected;
};

// Builds a fresh record of the named kind on each call and returns its JSON. An unknown name gives
// an empty object, so the test's contains check fails and names the record and field.
QJsonObject NewRecordJson(const std::string& record) {
    const core::Scrn screen = core::NewScreen();
    // DHWenb, JZWenb, Shiz and Jis are only made through NewWindow, so their JSON is the "content"
    // object of the new window's JSON. The screen is needed because NewWindow takes it.
    const auto contentOf = [&screen](WindowCommand command) {
        return core::ToJson(*core::NewWindow(command, screen)).value("content").toObject();
    };
    if (record == "Scrn") return core::ToJson(screen);
    if (record == "Prgrm") return core::ToJson(core::NewProgram());
    // The table expects type ".Jpeg" for this path, so the created record must take the extension
    // from the file name without changing its case.
    if (record == "Tuw") return core::ToJson(core::NewTuw("/pics/A.Jpeg"));
    if (record == "Wenb") return core::ToJson(core::NewWenb());
    if (record == "Biaog") return core::ToJson(core::NewBiaog("/x/rtf/7.biaog"));
    // The second argument is expected back as the "bianh" field.
    if (record == "Dongh") return core::ToJson(core::NewDongh("/g/a.gif", "12-05-17-09-30-05-0"));
    if (record == "DHWenb") return contentOf(WindowCommand::SingleLineText);
    if (record == "JZWenb") return contentOf(WindowCommand::StaticText);
    if (record == "Shiz") return contentOf(WindowCommand::DateTime);
    if (record == "Jis") return contentOf(WindowCommand::Countdown);
    return {};
}

// How an empty bitmap or frame appears in the JSON: an object whose width and height are both 0.
const QJsonObject kNoSize{{"width", 0}, {"height", 0}};

// The table keeps each field's JSON type exactly. For example, Prgrm "Time" must be the string
// "60", while "Over" must be the number 1. Fields that are empty text are listed too, so a creator
// that drops any of them fails.
const DefaultCase kDefaults[] = {
    {"Scrn", "Name", "显示屏"},
    {"Scrn", "Type", "QM-A"},
    {"Scrn", "x", 100},
    {"Scrn", "y", 100},
    {"Scrn", "w", 400},
    {"Scrn", "h", 128},
    {"Scrn", "MS", "脱机+单色"},
    {"Scrn", "RG", "G+R"},
    {"Scrn", "JX", "正常"},
    {"Scrn", "DPL", "6M"},
    {"Scrn", "SN", "高"},
    {"Scrn", "SC", "高"},
    {"Scrn", "SJ", "低"},
    {"Scrn", "TS", "MAC"},
    {"Scrn", "TSMM", ""},
    {"Scrn", "BD", ""},
    {"Scrn", "BDMAC", ""},
    {"Scrn", "WGMAC", ""},
    {"Scrn", "DNS", ""},
    {"Scrn", "USER", ""},
    {"Scrn", "USER_MM", ""},
    {"Scrn", "IP", "192.168.1.253"},
    {"Scrn", "relayServerIp", ""},
    {"Scrn", "cardPublicAddress", ""},
    {"Scrn", "cardPublicPort", ""},
    {"Scrn", "MAC", "FF-FF-FF-FF-FF-FF"},
    {"Scrn", "COM", "COM1"},
    {"Scrn", "BTL", 9600},
    {"Scrn", "SM", "4扫"},
    {"Scrn", "ZL", "8列下折3次"},
    {"Scrn", "connected", 0},
    {"Scrn", "tj_sd", 5},
    {"Scrn", "tb_sd", 0},
    {"Scrn", "sd_size", "2000"},
    {"Scrn", "sx_sd", 2},
    {"Scrn", "LD_SD", 0},
    {"Scrn", "LD_SD_Z", 0},
    {"Scrn", "LD_1_K", 0},
    {"Scrn", "LD_4_Z", 0},
    {"Scrn", "kg_en", 0},
    {"Scrn", "kg_1_k", 0},
    {"Scrn", "kg_7_g", 0},
    {"Scrn", "broadcastSend", 0},
    {"Scrn", "frame", kNoSize},
    {"Scrn", "programCount", 0},

    {"Prgrm", "Name", "节目"},
    {"Prgrm", "Time", "60"},
    {"Prgrm", "Over", 1},
    {"Prgrm", "Bcolor", ""},
    {"Prgrm", "bk", "无"},
    {"Prgrm", "bk_sd", 10},
    {"Prgrm", "rim_w", 24},
    {"Prgrm", "rim_h", 8},
    {"Prgrm", "bfqqc", 1},
    {"Prgrm", "dsbf", 0},
    {"Prgrm", "arq", 0},
    {"Prgrm", "nian", 10},
    {"Prgrm", "yue", 10},
    {"Prgrm", "ri", 10},
    {"Prgrm", "axq", 0},
    {"Prgrm", "xq", 1},
    {"Prgrm", "asj", 0},
    {"Prgrm", "shi", 11},
    {"Prgrm", "fen", 11},
    {"Prgrm", "miao", 11},
    {"Prgrm", "miao1", 11},
    {"Prgrm", "played", 0},
    {"Prgrm", "firstSector", 0},
    {"Prgrm", "sectorCount", 0},

    {"Tuw", "FileN", "/pics/A.Jpeg"},
    {"Tuw", "type", ".Jpeg"},
    {"Tuw", "bj", "黑"},
    {"Tuw", "tj", "翻页"},
    {"Tuw", "sd", "一级"},
    {"Tuw", "tl", "10"},
    {"Tuw", "qc", 1},
    {"Tuw", "lastPage", 0},
    {"Tuw", "page", 0},
    {"Tuw", "progress", 0},
    {"Tuw", "done", 0},
    {"Tuw", "prepared", 0},
    {"Tuw", "bitmap", kNoSize},

    {"Wenb", "name", "文本"},
    {"Wenb", "FileName", ""},
    {"Wenb", "bj", "黑"},
    {"Wenb", "tj", "翻页"},
    {"Wenb", "sd", "一级"},
    {"Wenb", "tl", "10"},
    {"Wenb", "qc", 1},
    {"Wenb", "stream", ""},
    {"Wenb", "bitmap", kNoSize},
    {"Wenb", "prepared", 0},

    {"Biaog", "name", "表格"},
    {"Biaog", "FileName", "/x/rtf/7.biaog"},
    {"Biaog", "bj", "黑"},
    {"Biaog", "tj", "翻页"},
    {"Biaog", "sd", "一级"},
    {"Biaog", "tl", "10"},
    {"Biaog", "qc", 1},
    {"Biaog", "bitmap", kNoSize},

    {"Dongh", "name", "/g/a.gif"},
    {"Dongh", "cis", "1"},
    {"Dongh", "tl", "1"},
    {"Dongh", "gldys", "白色"},
    {"Dongh", "bianh", "12-05-17-09-30-05-0"},
    {"Dongh", "plays", 0},
    {"Dongh", "frameCount", 0},
    {"Dongh", "frame", 0},
    {"Dongh", "done", 0},
    {"Dongh", "extracted", 0},
    {"Dongh", "bitmap", kNoSize},

    {"DHWenb", "wbFile", 0},
    {"DHWenb", "FileName", ""},
    {"DHWenb", "bj", "黑"},
    {"DHWenb", "tj", "左移"},
    {"DHWenb", "sd", "十级"},
    {"DHWenb", "tl", "0"},
    {"DHWenb", "zit", "宋体"},
    {"DHWenb", "dax", "24"},
    {"DHWenb", "yans", "黄"},
    {"DHWenb", "b", 0},
    {"DHWenb", "i", 0},
    {"DHWenb", "u", 0},
    {"DHWenb", "offset", "0"},
    {"DHWenb", "tailWidth", 0},
    {"DHWenb", "digitWidth", 0},
    {"DHWenb", "stream", ""},
    {"DHWenb", "strip", kNoSize},

    {"JZWenb", "FileName", ""},
    {"JZWenb", "hangj", "10"},
    {"JZWenb", "zij", "10"},
    {"JZWenb", "duiq", "居中"},
    {"JZWenb", "bj", "黑"},
    {"JZWenb", "zit", "宋体"},
    {"JZWenb", "dax", "12"},
    {"JZWenb", "yans", "黄"},
    {"JZWenb", "b", 0},
    {"JZWenb", "i", 0},
    {"JZWenb", "u", 0},
    {"JZWenb", "stream", ""},
    {"JZWenb", "bitmap", kNoSize},

    {"Shiz", "fengg", "2009-01-01"},
    {"Shiz", "gud", ""},
    {"Shiz", "gud_zit", "宋体"},
    {"Shiz", "gud_dax", "12"},
    {"Shiz", "gud_yans", "黄"},
    {"Shiz", "gud_b", 0},
    {"Shiz", "shib_yans", "黄"},
    {"Shiz", "shib_x", "6"},
    {"Shiz", "shib_y", "6"},
    {"Shiz", "shib_xing", "圆形"},
    {"Shiz", "fenb_yans", "红"},
    {"Shiz", "fenb_x", "2"},
    {"Shiz", "fenb_y", "2"},
    {"Shiz", "fenb_xing", "方形"},
    {"Shiz", "shiz_yans", "黄"},
    {"Shiz", "fenz_yans", "红"},
    {"Shiz", "miaoz_yans", "绿"},
    {"Shiz", "xiaos", "24"},
    {"Shiz", "nianf", "4"},
    {"Shiz", "fenh", "多行"},
    {"Shiz", "gouc_n", "y"},
    {"Shiz", "gouc_y", "y"},
    {"Shiz", "gouc_r", "y"},
    {"Shiz", "gouc_xq", "n"},
    {"Shiz", "gouc_s", "y"},
    {"Shiz", "gouc_f", "y"},
    {"Shiz", "gouc_m", "y"},
    {"Shiz", "zit", "宋体"},
    {"Shiz", "dax", "12"},
    {"Shiz", "yans", "黄"},
    {"Shiz", "b", 0},

    {"Jis", "gud", "固定文字"},
    {"Jis", "tians", 1},
    {"Jis", "xiaos", 1},
    {"Jis", "fenz", 1},
    {"Jis", "miao", 1},
    {"Jis", "duoh", 1},
    {"Jis", "zit", "宋体"},
    {"Jis", "dax", "12"},
    {"Jis", "yans", "黄"},
    {"Jis", "b", 0},
    {"Jis", "daod_nian", "2009"},
    {"Jis", "daod_yue", "10"},
    {"Jis", "daod_ri", "20"},
    {"Jis", "daod_shi", "0"},
    {"Jis", "daod_fen", "0"},
    {"Jis", "daod_miao", "0"},
    {"Jis", "bitmap", kNoSize},
};

// Each case rebuilds its record from scratch. ASSERT_TRUE stops at the first missing field, and
// the streamed record::field pair shows which case failed.
TEST(RecordDefaults, EveryCreatorGivesTheCommandValues) {
    for (const DefaultCase& c : kDefaults) {
        const QJsonObject record = NewRecordJson(c.record);
        ASSERT_TRUE(record.contains(c.field)) << c.record << "::" << c.field;
        EXPECT_EQ(record.value(c.field), c.expected) << c.record << "::" << c.field;
    }
}

TEST(RecordDefaults, NewProgramBorderPatternIsAllBlack) {
    const core::Prgrm program = core::NewProgram();
    // Every cell of both border arrays must be 0 in a new program.
    for (uint8_t cell : program.rim_data) EXPECT_EQ(cell, 0);
    for (uint8_t cell : program.y_rim) EXPECT_EQ(cell, 0);
    // These two cases pin RimIndex's layout: (0,0) gives 0 and (23,5) gives 189, which equals
    // 23*8+5. A change of layout makes this line fail.
    EXPECT_EQ(core::RimIndex(23, 5), 189);
    EXPECT_EQ(core::RimIndex(0, 0), 0);
}

// What a project reader starts from: every text empty, every number 0.
TEST(RecordDefaults, ConstructedRecordsAreEmpty) {
    // These use the default constructors, not the New* creators, and cover only the six kinds
    // listed here.
    const QJsonObject records[] = {core::ToJson(core::Scrn{}),   core::ToJson(core::Prgrm{}),
                                   core::ToJson(core::Shiz{}),   core::ToJson(core::Jis{}),
                                   core::ToJson(core::DHWenb{}), core::ToJson(core::Dongh{})};
    for (const QJsonObject& record : records) {
        for (auto it = record.begin(); it != record.end(); ++it) {
            const QJsonValue v = it.value();
            SCOPED_TRACE(it.key().toStdString());
            // Each value is checked by its JSON type: strings must be empty and numbers must be 0.
            if (v.isString()) {
                EXPECT_EQ(v.toString(), "");
            } else if (v.isDouble()) {
                EXPECT_EQ(v.toInteger(), 0);
            } else if (v.isObject()) {
                // Nested objects are expected to be sizes and must equal kNoSize, meaning 0 by 0.
                EXPECT_EQ(v.toObject(), kNoSize);
            } else {
                // Any other value is read as an array, such as border cells, and each element must
                // be 0.
                for (const auto& e : v.toArray()) EXPECT_EQ(e.toInteger(), 0);
            }
        }
    }
}

TEST(RecordDefaults, FileExtensionKeepsItsSpelling) {
    // The extension is taken from the last dot of the last path component and keeps its case. Both
    // '/' and '\\' count as separators, so a dot in a folder name yields "". Only the last suffix
    // is returned, as in ".rtf" from "x.tar.rtf".
    EXPECT_EQ(core::FileExtension("/a/b/pic.JPG"), ".JPG");
    EXPECT_EQ(core::FileExtension("/a/b.d/readme"), "");
    EXPECT_EQ(core::FileExtension("C:\\dir.x\\file"), "");
    EXPECT_EQ(core::FileExtension("x.tar.rtf"), ".rtf");
}

}  // namespace
