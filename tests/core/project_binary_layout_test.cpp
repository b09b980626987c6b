// The order of the values in every section of the binary project file, checked
// against the format's own lists rather than against the field lists that the
// writer and the reader share (a swap there would survive any round trip).
// Every text field holds its own name, every flag and short a value of its own,
// so a value out of place shows by name.
#include <gtest/gtest.h>

#include <sstream>

#include "core/project_binary_writer.h"
#include "platform/gbk.h"
#include "project_binary_fixture.h"

namespace {

using binary_test::Bytes;

// The values of written bytes, each as its bytes. Item files stay below 512
// bytes, so every embedded block reads as one value too.
std::vector<std::string> Values(const std::string& bytes) {
    // Each value is a 4-byte little-endian length followed by that many bytes. For example, 03 00
    // 00 00 'a' 'b' 'c' gives a length of 3, pushes "abc" and moves `at` from 0 to 7. The loop
    // stops when fewer than four bytes are left for another length.
    std::vector<std::string> values;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        // b[3] is widened to size_t before its shift by 24, so a high byte of 0x80 or more cannot
        // overflow the int that the other bytes are promoted to.
        const size_t length = b[0] | b[1] << 8 | b[2] << 16 | static_cast<size_t>(b[3]) << 24;
        // substr stops at the end of the bytes when a length runs past them. `at` then passes
        // bytes.size(), and the check below catches it.
        values.push_back(bytes.substr(at + 4, length));
        at += 4 + length;
    }
    // Ending exactly at the end proves the bytes split into whole values, with no stray 1 to 3
    // bytes left over and no length that overran.
    EXPECT_EQ(at, bytes.size());
    return values;
}

// Expected values from a list of words: a word is a text field holding its own
// name; "!n" a flag byte n; "#n" a short n; "@k" the k-th extra value given.
std::vector<std::string> Expected(const std::string& words,
                                  const std::vector<std::string>& extra = {}) {
    // Expected builds the values that Values should give back, so each test states a whole section
    // as one line of words in format order.
    std::vector<std::string> values;
    std::istringstream in(words);
    for (std::string word; in >> word;) {
        if (word[0] == '!') {
            // "!11" becomes the single byte 0x0B.
            values.push_back(std::string(1, static_cast<char>(std::stoi(word.substr(1)))));
        } else if (word[0] == '#') {
            const int n = std::stoi(word.substr(1));
            // A short is two bytes, low byte first. "#300" gives 0x2C and then 0x01.
            values.push_back({static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)});
        } else if (word[0] == '@') {
            // at() throws on an index past `extra`, which fails the test rather than reading past
            // the vector.
            values.push_back(extra.at(std::stoul(word.substr(1))));
        } else {
            // Plain words, the Chinese section markers among them, are expected as their GBK
            // bytes, because that is how the writer's text values are compared here.
            values.push_back(platform::ToGbk(word));
        }
    }
    return values;
}

// The field is set to its own name as text, so NAMED(s, SN) stores "SN". The comma-separated NAMED
// calls below are sequenced by the comma operator.
#define NAMED(record, field) (record).field = #field

class BinaryLayout : public ::testing::Test {
  protected:
    // The window section of a window of `typet` holding `content`, then its
    // item sections.
    std::vector<std::string> WindowValues(const char* typet, core::WindowContent content) {
        // Window position and size get the distinct shorts 1 to 4, so a swap among them shows in
        // WindowStart's "#1 #2 #3 #4".
        core::Neir window;
        NAMED(window, Name);
        window.typet = typet;
        NAMED(window, Biank);
        NAMED(window, BiankColor);
        window.x = 1;
        window.y = 2;
        window.w = 3;
        window.h = 4;
        window.content = std::move(content);
        Bytes bytes;
        // The writer reports through `notes`. Items are written after the window section, so the
        // returned values hold both.
        core::WriteBinaryWindow(bytes.Out(), window, notes);
        // gtest builds the message only when the check fails, so front() is reached only when
        // `notes` holds something.
        EXPECT_TRUE(notes.empty()) << notes.front();
        return Values(bytes.Take());
    }

    std::vector<std::string> WindowStart(const char* typet) const {
        // Each window section opens with the marker "内容", then Name, the type text, Biank and
        // BiankColor, then x, y, w and h as shorts.
        return Expected(std::string("内容 Name ") + typet + " Biank BiankColor #1 #2 #3 #4");
    }

    std::string File(const char* name, const std::string& bytes) const {
        // The item file is written inside the temporary app folder, and its full path is returned.
        // The tests expect the writer to store that path as a value and then embed the file's
        // bytes.
        const auto path = app.Path() / name;
        binary_test::WriteFile(path, bytes);
        return path.string();
    }

    binary_test::TempAppDir app;
    core::binary::WriteNotes notes;
};

// Lets a window's expected start and its item sections be compared as one list.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(BinaryLayout, ScreenSection) {
    core::Scrn s;
    NAMED(s, Name), NAMED(s, Type), NAMED(s, MS), NAMED(s, RG), NAMED(s, JX), NAMED(s, DPL);
    NAMED(s, SN), NAMED(s, SC), NAMED(s, SJ), NAMED(s, TS), NAMED(s, TSMM), NAMED(s, BD);
    NAMED(s, BDMAC), NAMED(s, IP), NAMED(s, MAC), NAMED(s, WGMAC), NAMED(s, DNS);
    NAMED(s, USER), NAMED(s, USER_MM), NAMED(s, COM), NAMED(s, SM), NAMED(s, ZL);
    NAMED(s, sd_size);
    // The eight non-text fields get 1 to 8, so each one's place in the expected list can be told
    // apart.
    s.x = 1, s.y = 2, s.w = 3, s.h = 4, s.BTL = 5, s.tj_sd = 6, s.tb_sd = 7, s.sx_sd = 8;
    // The 29 schedule fields are listed in the order the format writes them. They get 100 to 128,
    // and `shorts` gathers the matching "#100 ... #128" words.
    int32_t* schedule[] = {&s.LD_SD,  &s.LD_SD_Z, &s.LD_1_K, &s.LD_1_J, &s.LD_1_Z, &s.LD_2_K,
                           &s.LD_2_J, &s.LD_2_Z,  &s.LD_3_K, &s.LD_3_J, &s.LD_3_Z, &s.LD_4_K,
                           &s.LD_4_J, &s.LD_4_Z,  &s.kg_en,  &s.kg_1_k, &s.kg_1_g, &s.kg_2_k,
                           &s.kg_2_g, &s.kg_3_k,  &s.kg_3_g, &s.kg_4_k, &s.kg_4_g, &s.kg_5_k,
                           &s.kg_5_g, &s.kg_6_k,  &s.kg_6_g, &s.kg_7_k, &s.kg_7_g};
    std::string shorts;
    // 29 is the number of pointers in `schedule`.
    for (int i = 0; i < 29; ++i) {
        *schedule[i] = 100 + i;
        shorts += " #" + std::to_string(100 + i);
    }
    Bytes bytes;
    core::WriteBinaryScreen(bytes.Out(), s, notes);
    EXPECT_EQ(Values(bytes.Take()),
              Expected("显示屏 Name Type #1 #2 #3 #4 MS RG JX DPL SN SC SJ TS TSMM BD BDMAC IP "
                       "MAC WGMAC DNS USER USER_MM COM #5 SM ZL #6 #7 #8 sd_size" +
                       shorts));
}

TEST_F(BinaryLayout, ProgramSection) {
    core::Prgrm p;
    NAMED(p, Name), NAMED(p, Time), NAMED(p, Bcolor), NAMED(p, bk);
    p.Over = 11, p.bfqqc = 12, p.dsbf = 13, p.arq = 14, p.axq = 15, p.asj = 16;
    p.rim_w = 17, p.rim_h = 18;
    p.bk_sd = 1, p.nian = 2, p.yue = 3, p.ri = 4, p.xq = 5;
    p.shi = 6, p.fen = 7, p.miao = 8, p.miao1 = 9;
    std::string yRim, rimData;
    // Byte i of y_rim is 40 + i. The whole array is expected as one value, @0.
    for (size_t i = 0; i < p.y_rim.size(); ++i) yRim += static_cast<char>(p.y_rim[i] = 40 + i);
    // Column 2, row 5 at byte 2 x 8 + 5.
    for (int c = 0; c < 24; ++c)
        for (int r = 0; r < 8; ++r) p.rim_data[core::RimIndex(c, r)] = (c * 10 + r) & 0xFF;
    // The expected rim bytes are computed without RimIndex. Byte i is column i / 8 and row i % 8,
    // holding column x 10 + row; byte 191, for example, is column 23, row 7, holding 237.
    for (int i = 0; i < 192; ++i) rimData += static_cast<char>(((i / 8) * 10 + i % 8) & 0xFF);
    Bytes bytes;
    core::WriteBinaryProgram(bytes.Out(), p, notes);
    // Flags (!) and shorts (#) are interleaved with the texts, and the two arrays close the
    // section.
    EXPECT_EQ(Values(bytes.Take()), Expected("节目 Name Time !11 Bcolor bk #1 !12 !13 !14 #2 #3 "
                                             "#4 !15 #5 !16 #6 #7 #8 #9 !17 !18 @0 @1",
                                             {yRim, rimData}));
}

TEST_F(BinaryLayout, ListItemSections) {
    core::Tuw picture;
    // FileN is the full path of a real file. The section is expected to hold that path (@0) first
    // and to end with the file's bytes "PICTURE".
    picture.FileN = File("a.bmp", "PICTURE");
    NAMED(picture, type), NAMED(picture, bj), NAMED(picture, tj), NAMED(picture, sd);
    NAMED(picture, tl);
    picture.qc = 21;
    core::Playlist<core::Tuw> pictures;
    pictures.Append(std::make_unique<core::Tuw>(std::move(picture)));
    EXPECT_EQ(WindowValues("图文", std::move(pictures)),
              Joined(WindowStart("图文"), Expected("图文 @0 type bj tj sd tl !21 PICTURE",
                                                   {(app.Path() / "a.bmp").string()})));

    core::Wenb text;
    NAMED(text, name), NAMED(text, bj), NAMED(text, tj), NAMED(text, sd), NAMED(text, tl);
    text.qc = 22;
    // The file holds "old", but the section is expected to end with the stream "RTF". For text
    // items the stream is written, not the file's bytes.
    text.FileName = File("rtf/7.rtf", "old");
    text.stream = "RTF";
    core::Playlist<core::Wenb> texts;
    texts.Append(std::make_unique<core::Wenb>(std::move(text)));
    EXPECT_EQ(WindowValues("文本", std::move(texts)),
              Joined(WindowStart("文本"), Expected("文本 name bj tj sd tl !22 @0 RTF",
                                                   {(app.Path() / "rtf/7.rtf").string()})));

    core::Biaog table;
    NAMED(table, name), NAMED(table, bj), NAMED(table, tj), NAMED(table, sd), NAMED(table, tl);
    table.qc = 23;
    // A table embeds its file's bytes "TABLE" after the stored path.
    table.FileName = File("rtf/8.biaog", "TABLE");
    core::Playlist<core::Biaog> tables;
    tables.Append(std::make_unique<core::Biaog>(std::move(table)));
    EXPECT_EQ(WindowValues("表格", std::move(tables)),
              Joined(WindowStart("表格"), Expected("表格 name bj tj sd tl !23 @0 TABLE",
                                                   {(app.Path() / "rtf/8.biaog").string()})));

    core::Dongh animation;
    // For an animation, `name` carries the file path, and it is the first value after the marker.
    animation.name = File("a.gif", "GIF");
    NAMED(animation, cis), NAMED(animation, gldys), NAMED(animation, tl);
    NAMED(animation, bianh);
    core::Playlist<core::Dongh> animations;
    animations.Append(std::make_unique<core::Dongh>(std::move(animation)));
    EXPECT_EQ(WindowValues("动画", std::move(animations)),
              Joined(WindowStart("动画"), Expected("动画 @0 cis gldys tl bianh GIF",
                                                   {(app.Path() / "a.gif").string()})));
}

TEST_F(BinaryLayout, ContentRecordSections) {
    auto line = std::make_unique<core::DHWenb>();
    NAMED(*line, bj), NAMED(*line, tj), NAMED(*line, sd), NAMED(*line, tl), NAMED(*line, zit);
    NAMED(*line, dax), NAMED(*line, yans), NAMED(*line, offset);
    line->b = 31, line->i = 32, line->u = 33;
    // The file is empty and does not appear in the expected values. The stream "行" follows the
    // path instead.
    line->FileName = File("rtf/9.rtf", "");
    line->stream = "行";
    EXPECT_EQ(WindowValues("单行文本", std::move(line)),
              Joined(WindowStart("单行文本"),
                     Expected("单行文本 bj tj sd tl zit dax yans !31 !32 !33 offset @0 行",
                              {(app.Path() / "rtf/9.rtf").string()})));

    auto still = std::make_unique<core::JZWenb>();
    NAMED(*still, hangj), NAMED(*still, zij), NAMED(*still, duiq), NAMED(*still, bj);
    NAMED(*still, zit), NAMED(*still, dax), NAMED(*still, yans);
    still->b = 34, still->i = 35, still->u = 36;
    still->FileName = File("rtf/10.rtf", "");
    still->stream = "静";
    EXPECT_EQ(WindowValues("静止文本", std::move(still)),
              Joined(WindowStart("静止文本"),
                     Expected("静止文本 hangj zij duiq bj zit dax yans !34 !35 !36 @0 静",
                              {(app.Path() / "rtf/10.rtf").string()})));

    auto clock = std::make_unique<core::Shiz>();
    core::Shiz& z = *clock;
    NAMED(z, fengg), NAMED(z, gud), NAMED(z, gud_zit), NAMED(z, gud_dax), NAMED(z, gud_yans);
    NAMED(z, shib_yans), NAMED(z, shib_x), NAMED(z, shib_y), NAMED(z, shib_xing);
    NAMED(z, fenb_yans), NAMED(z, fenb_x), NAMED(z, fenb_y), NAMED(z, fenb_xing);
    NAMED(z, shiz_yans), NAMED(z, fenz_yans), NAMED(z, miaoz_yans), NAMED(z, xiaos);
    NAMED(z, nianf), NAMED(z, fenh), NAMED(z, gouc_n), NAMED(z, gouc_y), NAMED(z, gouc_r);
    NAMED(z, gouc_xq), NAMED(z, gouc_s), NAMED(z, gouc_f), NAMED(z, gouc_m), NAMED(z, zit);
    NAMED(z, dax), NAMED(z, yans);
    z.gud_b = 41, z.gud_i = 42, z.gud_u = 43, z.b = 44, z.i = 45, z.u = 46;
    // A clock has no file, so its section is texts and flags only, with no extra values.
    EXPECT_EQ(WindowValues("时间", std::move(clock)),
              Joined(WindowStart("时间"),
                     Expected("时间 fengg gud gud_zit gud_dax gud_yans !41 !42 !43 shib_yans "
                              "shib_x shib_y shib_xing fenb_yans fenb_x fenb_y fenb_xing "
                              "shiz_yans fenz_yans miaoz_yans xiaos nianf fenh gouc_n gouc_y "
                              "gouc_r gouc_xq gouc_s gouc_f gouc_m zit dax yans !44 !45 !46")));

    auto countdown = std::make_unique<core::Jis>();
    core::Jis& j = *countdown;
    NAMED(j, gud), NAMED(j, zit), NAMED(j, dax), NAMED(j, yans), NAMED(j, daod_nian);
    NAMED(j, daod_yue), NAMED(j, daod_ri), NAMED(j, daod_shi), NAMED(j, daod_fen);
    NAMED(j, daod_miao);
    j.tians = 51, j.xiaos = 52, j.fenz = 53, j.miao = 54, j.duoh = 55;
    j.b = 56, j.i = 57, j.u = 58;
    // The expected order stores b, u, i (!56 !58 !57) for the countdown, unlike the b, i, u order
    // of the other records. The distinct values make that placement checkable.
    EXPECT_EQ(WindowValues("计时", std::move(countdown)),
              Joined(WindowStart("计时"),
                     Expected("计时 gud !51 !52 !53 !54 !55 zit dax yans !56 !58 !57 daod_nian "
                              "daod_yue daod_ri daod_shi daod_fen daod_miao")));
}

}  // namespace
