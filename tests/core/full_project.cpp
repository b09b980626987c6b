/*
 * Builds the full project from the header into either a DocumentTree or a ProjectDocument through
 * one template, Build, so both targets receive the same screens, programs and windows. Factory
 * helpers make one screen, one program or one window of each kind, with its fields set away from
 * their defaults. Each window goes through PlaceWindow before it is added. Each screen's picture
 * frame is sized to the screen. The order of calls matters: a screen node must exist before its
 * programs, and a program before its windows, because AddProgram, AddWindow and PlaceWindow take
 * the parent node.
 */
#include "full_project.h"

#include <memory>

#include "core/content_records.h"
#include "core/project_whole.h"
#include "platform/app_dir.h"

namespace core::testing {

namespace {

// Joins the folder and name under platform::AppDir() as it is when called, and creates no file. A
// test that points AppDir elsewhere must do so before building.
std::string WorkPath(const char* folder, const char* name) {
    return (platform::AppDir() / folder / name).string();
}

// n gives the two screens different values: 0 gives "大厅显示屏" at x -120 with w 192, and 1 gives
// "门口屏" at x -119 with w 200.
Scrn FullScreen(int n) {
    Scrn s;
    s.Name = n == 0 ? "大厅显示屏" : "门口屏";
    s.Type = "QM-2A";
    s.x = -120 + n;
    s.y = 345;
    s.w = 192 + 8 * n;
    s.h = 64;
    s.MS = "脱机+双色(任意分区)";
    s.RG = "R+G";
    s.JX = "镜像";
    s.DPL = "4M";
    s.SN = "低";
    s.SC = "低";
    s.SJ = "高";
    s.TS = "KNW";
    s.TSMM = "通讯密码88";
    s.BD = "00:11:22:33:44:55";
    s.BDMAC = "66:77:88:99:AA:BB";
    s.WGMAC = "CC:DD:EE:FF:00:11";
    s.DNS = "8.8.4.4";
    s.USER = "用户甲";
    // The relay password holds a space, "&", "<", ">" and both quote marks, so a writer that fails
    // to escape them breaks the round trip.
    s.USER_MM = "中继 密码&<\"'>";
    s.IP = "10.0.0.7";
    s.MAC = "12-34-56-78-9A-BC";
    s.COM = "COM7";
    s.BTL = 115200;
    s.SM = "16扫";
    s.ZL = "16列上折1次";
    s.tj_sd = 33;
    s.tb_sd = 21;
    s.sd_size = "8000";
    s.sx_sd = 77;
    s.LD_SD = 1;
    s.LD_SD_Z = 15;
    // Fills the twelve fields in one loop with distinct values, LD_1_K = 3 up to LD_4_Z = 14, so a
    // swapped pair of fields shows in a comparison.
    int32_t* periods[] = {&s.LD_1_K, &s.LD_1_J, &s.LD_1_Z, &s.LD_2_K, &s.LD_2_J, &s.LD_2_Z,
                          &s.LD_3_K, &s.LD_3_J, &s.LD_3_Z, &s.LD_4_K, &s.LD_4_J, &s.LD_4_Z};
    for (int i = 0; i < 12; ++i) *periods[i] = i + 3;
    s.kg_en = 1;
    int32_t* schedule[] = {&s.kg_1_k, &s.kg_1_g, &s.kg_2_k, &s.kg_2_g, &s.kg_3_k,
                           &s.kg_3_g, &s.kg_4_k, &s.kg_4_g, &s.kg_5_k, &s.kg_5_g,
                           &s.kg_6_k, &s.kg_6_g, &s.kg_7_k, &s.kg_7_g};
    // Counts down instead, kg_1_k = 23 to kg_7_g = 10, so no schedule value equals a period value
    // above.
    for (int i = 0; i < 14; ++i) *schedule[i] = 23 - i;
    return s;
}

Prgrm FullProgram(const char* name) {
    Prgrm p;
    p.Name = name;
    p.Time = "125";
    p.Over = 0;
    p.bk = "闪烁";  // a style of the screen's model: its rim is a margin
    p.bk_sd = 37;
    p.rim_w = 17;
    p.rim_h = 5;
    // Each rim byte differs from its neighbours: 200, 201, 202 and so on.
    for (size_t i = 0; i < p.y_rim.size(); ++i) p.y_rim[i] = static_cast<uint8_t>(200 + i);
    // The cells cycle through 1, 2 and 3 by column plus row: (0,0) is 1, (1,0) is 2 and (2,1) is
    // 1. Adjacent cells never match, so a transposed column and row index shows.
    for (int c = 0; c < kRimColumns; ++c)
        for (int r = 0; r < kRimRows; ++r)
            p.rim_data[RimIndex(c, r)] = static_cast<uint8_t>((c + r) % 3 + 1);
    p.bfqqc = 0;
    p.dsbf = 1;
    p.arq = 1;
    p.nian = 26;
    p.yue = 12;
    p.ri = 31;
    p.axq = 1;
    p.xq = 7;
    p.asj = 1;
    p.shi = 23;
    p.fen = 58;
    p.miao = 22;
    p.miao1 = 59;
    return p;
}

// n drives every varied field. For example, n = 1 gives "三线", "绿", x 4, y -3, 41 by 21, and n = 6
// gives "双线", "红". content starts as the empty record for the window's kind. The list helpers
// below then fill it through Items<T>(), and the others replace it.
std::unique_ptr<Neir> Window(const char* name, const char* typet, int n) {
    auto w = std::make_unique<Neir>();
    w->Name = name;
    w->typet = typet;
    w->Biank = n % 2 == 0 ? "双线" : "三线";
    w->BiankColor = n % 3 == 0 ? "红" : "绿";
    w->x = 3 + n;
    w->y = -2 - n;
    w->w = 40 + n;
    w->h = 20 + n;
    w->content = EmptyContentFor(w->Kind());
    return w;
}

// Sets the fields that the picture, text and table items share. bj alternates "红"/"黄" by n and tl
// is 250 + n, so two items of one list differ.
template <class Item>
void SetPagedItem(Item& item, int n) {
    item.bj = n % 2 == 0 ? "红" : "黄";
    item.tj = "向上移动";
    item.sd = "七级";
    item.tl = std::to_string(250 + n);
    item.qc = 0;
}

std::unique_ptr<Neir> PictureWindow() {
    auto w = Window("图文窗口", "图文", 1);
    auto& list = *w->Items<Tuw>();
    for (int n = 0; n < 2; ++n) {
        Tuw item;
        item.FileN = WorkPath("tuw", n == 0 ? "图片一.bmp" : "说明.TXT");
        // One picture and one upper-case ".TXT" entry, so the extension is kept as written and not
        // folded to lower case.
        item.type = n == 0 ? ".bmp" : ".TXT";
        SetPagedItem(item, n);
        list.Append(std::move(item));
    }
    return w;
}

std::unique_ptr<Neir> TextWindow() {
    auto w = Window("文本窗口", "文本", 2);
    auto& list = *w->Items<Wenb>();
    for (int n = 0; n < 2; ++n) {
        Wenb item;
        item.name = n == 0 ? "第一段" : "第二段";
        SetPagedItem(item, n);
        item.stream = kFullProjectRtf;
        list.Append(std::move(item));
    }
    return w;
}

std::unique_ptr<Neir> AnimationWindow() {
    auto w = Window("动画窗口", "动画", 3);
    Dongh item;
    item.name = WorkPath("dongh", "烟花.gif");
    item.cis = "3";
    item.tl = "45";
    item.bianh = "26-12-31-23-59-58-1";
    item.gldys = "黑色";
    w->Items<Dongh>()->Append(std::move(item));
    return w;
}

std::unique_ptr<Neir> TableWindow() {
    auto w = Window("表格窗口", "表格", 4);
    Biaog item;
    item.name = "价目表";
    // Points at a table document that is never written. The test does not depend on the file
    // existing.
    item.FileName = WorkPath("rtf", "4242.biaog");
    SetPagedItem(item, 1);
    w->Items<Biaog>()->Append(std::move(item));
    return w;
}

// Takes a name and n because it is used twice: "单行窗口" with n 5 in the first program, and "动态数据"
// with n 11 in the second.
std::unique_ptr<Neir> SingleLineWindow(const char* name, int n) {
    auto w = Window(name, "单行文本", n);
    auto c = std::make_unique<DHWenb>();
    c->wbFile = 0;
    c->bj = "绿";
    c->tj = "右移";
    c->sd = "三级";
    c->tl = "17";
    c->zit = "黑体";
    c->dax = "36";
    c->yans = "红";
    c->b = 1;
    c->i = 1;
    c->u = 1;
    c->offset = "-7";
    c->stream = kFullProjectLine;
    w->content = std::move(c);
    return w;
}

std::unique_ptr<Neir> StaticWindow() {
    auto w = Window("静止文本窗口", "静止文本", 6);
    auto c = std::make_unique<JZWenb>();
    c->hangj = "3";
    c->zij = "-1";
    c->duiq = "平分";
    c->bj = "红";
    c->zit = "楷体";
    c->dax = "16";
    c->yans = "绿";
    c->b = 1;
    c->i = 0;
    c->u = 1;
    c->stream = kFullProjectStatic;
    w->content = std::move(c);
    return w;
}

std::unique_ptr<Neir> ClockWindow() {
    auto w = Window("日期时间", "时间", 7);
    auto c = std::make_unique<Shiz>();
    c->fengg = "模拟时钟";
    c->gud = "北京时间";
    c->gud_zit = "隶书";
    c->gud_dax = "9";
    c->gud_yans = "红";
    c->gud_b = 1;
    c->gud_i = 1;
    c->gud_u = 1;
    c->shib_yans = "绿";
    c->shib_x = "4";
    c->shib_y = "5";
    c->shib_xing = "圆角形";
    c->fenb_yans = "黄";
    c->fenb_x = "1";
    c->fenb_y = "3";
    c->fenb_xing = "圆形";
    c->shiz_yans = "红";
    c->fenz_yans = "绿";
    c->miaoz_yans = "黄";
    c->xiaos = "12";
    c->nianf = "2";
    c->fenh = "单行";
    c->gouc_n = "n";
    c->gouc_y = "n";
    c->gouc_r = "n";
    c->gouc_xq = "y";
    c->gouc_s = "n";
    c->gouc_f = "n";
    c->gouc_m = "n";
    c->zit = "仿宋";
    c->dax = "20";
    c->yans = "绿";
    c->b = 1;
    c->i = 1;
    c->u = 1;
    w->content = std::move(c);
    return w;
}

std::unique_ptr<Neir> CountdownWindow() {
    auto w = Window("倒计时", "计时", 8);
    auto c = std::make_unique<Jis>();
    c->gud = "距离新年还有";
    c->tians = 0;
    c->xiaos = 0;
    c->fenz = 0;
    c->miao = 0;
    c->duoh = 0;
    c->zit = "黑体";
    c->dax = "14";
    c->yans = "红";
    c->b = 1;
    c->i = 0;  // b, u, i are written in that order: set them apart
    c->u = 1;
    // The target date and time are kept as strings, as the record stores them.
    c->daod_nian = "2027";
    c->daod_yue = "2";
    c->daod_ri = "6";
    c->daod_shi = "18";
    c->daod_fen = "30";
    c->daod_miao = "15";
    w->content = std::move(c);
    return w;
}

}  // namespace

// A screen whose frame is sized as the readers of both forms leave it.
template <class Target>
DocumentNode& AddFullScreen(Target& tree, int index) {
    // The frame takes the screen's own width and height after the screen is added. Screen 0 gets a
    // 192 by 64 frame and screen 1 a 200 by 64 frame.
    DocumentNode& node = tree.AddScreen(FullScreen(index));
    const Scrn& screen = *node.Screen();
    tree.Pictures().Frame(screen).SetSize(screen.w, screen.h);
    return node;
}

// A window as a reader leaves it: inside its screen and its program's border.
template <class Target>
void AddPlaced(Target& tree, DocumentNode& program, std::unique_ptr<Neir> window) {
    // Reaches the screen through program.Parent(), so the program node must already hang under a
    // screen. The window is placed before AddWindow takes ownership of it.
    PlaceWindow(*window, *program.Program(), *program.Parent()->Screen());
    tree.AddWindow(program, std::move(window));
}

template <class Target>
void Build(Target& tree) {
    DocumentNode& screen = AddFullScreen(tree, 0);
    DocumentNode& first = tree.AddProgram(screen, FullProgram("早间节目"));
    AddPlaced(tree, first, PictureWindow());
    AddPlaced(tree, first, TextWindow());
    AddPlaced(tree, first, SingleLineWindow("单行窗口", 5));
    AddPlaced(tree, first, StaticWindow());
    AddPlaced(tree, first, AnimationWindow());
    AddPlaced(tree, first, TableWindow());
    AddPlaced(tree, first, ClockWindow());
    AddPlaced(tree, first, CountdownWindow());
    DocumentNode& second = tree.AddProgram(screen, FullProgram("晚间节目"));
    // The second program's windows keep the empty content Window gave them, apart from the second
    // single-line window.
    AddPlaced(tree, second, Window("温湿度", "温湿度", 9));
    AddPlaced(tree, second, Window("风速", "风速计", 10));
    AddPlaced(tree, second, SingleLineWindow("动态数据", 11));
    AddPlaced(tree, second, Window("空图文", "图文", 12));
    AddPlaced(tree, second, Window("空文本", "文本", 13));
    AddPlaced(tree, second, Window("空动画", "动画", 14));
    AddPlaced(tree, second, Window("空表格", "表格", 15));
    AddPlaced(tree, second, Window("无内容", "计时", 16));
    // The second screen gets one program and no windows.
    DocumentNode& other = AddFullScreen(tree, 1);
    tree.AddProgram(other, FullProgram("空节目"));
}

// Both overloads go through Build, so a tree and a document built from them hold the same project.
void BuildFullProject(DocumentTree& tree) {
    Build(tree);
}

void BuildFullProject(ProjectDocument& document) {
    Build(document);
}

}  // namespace core::testing
