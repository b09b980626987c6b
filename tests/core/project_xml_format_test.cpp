// The form of the written XML project file: element names, attribute names in
// their fixed order, value forms, and what the reader takes back.
#include <gtest/gtest.h>

#include <QStringList>
#include <QXmlStreamReader>
#include <map>

#include "core/project_xml_file.h"
#include "core/project_xml_reader.h"
#include "full_project.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

// Splits on single spaces, so each expected list can be written as one string in file order.
QStringList Words(const char* text) {
    return QString::fromUtf8(text).split(' ');
}

// 33 plain names, 12 LD_n_{K,J,Z}, kg_en and 14 kg_d_{k,g} make the 60 attributes the test counts.
QStringList ScreenAttributes() {
    QStringList names = Words(
        "Name Type x y w h MS RG JX DPL SN SC SJ TS TSMM BD BDMAC IP MAC WGMAC DNS USER USER_MM "
        "COM BTL SM ZL tj_sd tb_sd sx_sd sd_size LD_SD LD_SD_Z");
    for (int n = 1; n <= 4; ++n)
        for (const char* k : {"K", "J", "Z"}) names << QStringLiteral("LD_%1_%2").arg(n).arg(k);
    names << "kg_en";
    for (int d = 1; d <= 7; ++d)
        for (const char* k : {"k", "g"}) names << QStringLiteral("kg_%1_%2").arg(d).arg(k);
    return names;
}

// 21 plain names, 16 y_rim and 24 × 8 rim_data make 229.
QStringList ProgramAttributes() {
    QStringList names = Words(
        "Name Time Over Bcolor bk bk_sd bfqqc dsbf arq nian yue ri axq xq asj shi fen miao miao1 "
        "rim_w rim_h");
    for (int i = 0; i < 16; ++i) names << QStringLiteral("y_rim%1").arg(i);
    for (int c = 0; c < 24; ++c)
        for (int r = 0; r < 8; ++r) names << QStringLiteral("rim_data%1%2").arg(c).arg(r);
    return names;
}

// Each item element's name maps to its attributes in written order. The map is built once on first
// use.
const std::map<QString, QStringList>& ItemAttributes() {
    static const std::map<QString, QStringList> items = {
        {"图文", Words("FileN type bj tj sd tl qc")},
        {"文本", Words("name bj tj sd tl qc FileName")},
        {"动画", Words("name cis gldys tl bianh")},
        {"表格", Words("name bj tj sd tl qc FileName")},
        {"单行文本", Words("wbFile bj tj sd tl zit dax yans b i u offset FileName")},
        {"静止文本", Words("hangj zij duiq bj zit dax yans b i u FileName")},
        {"时间", Words("fengg gud gud_zit gud_dax gud_yans gud_b gud_i gud_u shib_yans shib_x "
                       "shib_y shib_xing fenb_yans fenb_x fenb_y fenb_xing shiz_yans fenz_yans "
                       "miaoz_yans xiaos nianf fenh gouc_n gouc_y gouc_r gouc_xq gouc_s gouc_f "
                       "gouc_m zit dax yans b i u")},
        {"计时", Words("gud tians xiaos fenz miao duoh zit dax yans b u i daod_nian daod_yue "
                       "daod_ri daod_shi daod_fen daod_miao")},
    };
    return items;
}

// One start element: depth (the root is 1), attribute names in file order, values by name, and all
// character text inside it.
struct WrittenElement {
    int depth;
    QString name;
    QStringList attributeNames;
    std::map<QString, QString> values;
    QString text;
};

// Flattens the file into elements in document order. `open` holds indices rather than pointers
// into `out`, because push_back may reallocate.
std::vector<WrittenElement> Elements(const QByteArray& bytes) {
    std::vector<WrittenElement> out;
    QXmlStreamReader xml(bytes);
    int depth = 0;
    std::vector<size_t> open;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Depth is raised before it is stored, so the root gets depth 1.
            WrittenElement e{++depth, xml.name().toString(), {}, {}, {}};
            for (const auto& a : xml.attributes()) {
                e.attributeNames << a.name().toString();
                e.values[a.name().toString()] = a.value().toString();
            }
            open.push_back(out.size());
            out.push_back(e);
        } else if (token == QXmlStreamReader::Characters) {
            // Character data can come in several tokens, so it is appended to the innermost open
            // element.
            out[open.back()].text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            open.pop_back();
        }
    }
    // A parse error fails the test, because a truncated list would make later checks meaningless.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

class ProjectXmlFormat : public ::testing::Test {
  protected:
    // As in the error tests, the name is copied because SaveXmlAs may rewrite it.
    void SetUp() override {
        BuildFullProject(tree);
        std::string name = file;
        ASSERT_EQ(SaveXmlAs(tree, name, {}).outcome, SaveOutcome::Saved);
        bytes = ReadBytes(file);
        elements = Elements(bytes);
    }

    TempAppDir app;
    std::string file = app.Path("p.qm");
    ProjectDocument tree;
    QByteArray bytes;
    std::vector<WrittenElement> elements;
};

// Depth fixes each element's role: 2 is a screen, 3 a program, 4 a window and 5 an item. The names
// per depth and the attribute order are both checked.
TEST_F(ProjectXmlFormat, EveryElementHasItsAttributesInOrder) {
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements[0].name, "Halvorin数据文件");
    EXPECT_TRUE(elements[0].attributeNames.isEmpty());
    std::map<QString, int> seen;
    for (const auto& e : elements) {
        ++seen[e.name];
        if (e.depth == 2) {
            EXPECT_EQ(e.name, "显示屏");
            EXPECT_EQ(e.attributeNames, ScreenAttributes());
        } else if (e.depth == 3) {
            EXPECT_EQ(e.name, "节目");
            EXPECT_EQ(e.attributeNames, ProgramAttributes());
        } else if (e.depth == 4) {
            EXPECT_EQ(e.name, "内容");
            EXPECT_EQ(e.attributeNames, Words("Name typet Biank BiankColor x y w h"));
        } else if (e.depth == 5) {
            // An unknown item name is reported before at() is reached.
            ASSERT_TRUE(ItemAttributes().count(e.name)) << e.name.toStdString();
            EXPECT_EQ(e.attributeNames, ItemAttributes().at(e.name)) << e.name.toStdString();
        }
    }
    EXPECT_EQ(ScreenAttributes().size(), 60);
    EXPECT_EQ(ProgramAttributes().size(), 229);
    EXPECT_EQ(seen["显示屏"], 2);
    EXPECT_EQ(seen["节目"], 3);
    EXPECT_EQ(seen["内容"], 16);
    EXPECT_EQ(seen["图文"], 2);
    EXPECT_EQ(seen["文本"], 2);
    EXPECT_EQ(seen["单行文本"], 2);
    EXPECT_EQ(seen["计时"], 1) << "the countdown window without content writes no child";
}

TEST_F(ProjectXmlFormat, ValueForms) {
    // Document order makes element 1 the first screen and element 2 its first program.
    const auto& screen = elements[1].values;
    EXPECT_EQ(screen.at("x"), "-120") << "negative integers with a minus sign";
    EXPECT_EQ(screen.at("BTL"), "115200");
    // The value arrives unescaped, so this checks the round trip of &, <, quotes and a space.
    EXPECT_EQ(screen.at("USER_MM"), "中继 密码&<\"'>");
    const auto& program = elements[2].values;
    EXPECT_EQ(program.at("Over"), "False");
    EXPECT_EQ(program.at("dsbf"), "True");
    EXPECT_EQ(program.at("Bcolor"), "");
    EXPECT_EQ(program.at("rim_data103"), "2") << "column 10, row 3: (10 + 3) % 3 + 1";
    EXPECT_EQ(program.at("rim_data235"), "2");
    EXPECT_EQ(program.at("y_rim15"), "215");
    for (const auto& e : elements) {
        if (e.name == "计时") {
            EXPECT_EQ(e.values.at("b"), "True");
            EXPECT_EQ(e.values.at("u"), "True");
            EXPECT_EQ(e.values.at("i"), "False");
        }
        // For these four item kinds, the element text repeats the FileName attribute.
        if (e.name == "文本" || e.name == "表格" || e.name == "单行文本" || e.name == "静止文本") {
            EXPECT_EQ(e.text, e.values.at("FileName")) << "the path is also the element text";
            EXPECT_FALSE(e.text.isEmpty());
        }
    }
}

TEST_F(ProjectXmlFormat, NoDeclarationAndUtf8) {
    EXPECT_TRUE(bytes.startsWith("<Halvorin数据文件>"));
    // No declaration and no line break, so the file starts directly with the root tag.
    EXPECT_FALSE(bytes.contains("<?xml"));
    EXPECT_FALSE(bytes.contains('\n'));
}

// Edits one attribute of the written file and reads it back.
std::variant<ProjectContent, ProjectReadError> ReadEdited(QByteArray bytes, const QByteArray& from,
                                                          const QByteArray& to) {
    // Only the first occurrence is edited. `bytes` is a copy, so the fixture's bytes stay
    // unchanged.
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    bytes.replace(at, from.size(), to);
    return ReadProjectXml(bytes);
}

TEST_F(ProjectXmlFormat, BcolorIsNotReadBack) {
    // Bcolor is written empty, and a value put into the file is not taken back on read.
    auto read = ReadEdited(bytes, "Bcolor=\"\"", "Bcolor=\"红\"");
    ASSERT_TRUE(std::holds_alternative<ProjectContent>(read));
    EXPECT_EQ(std::get<ProjectContent>(read)[0].programs[0].program->Bcolor, "");
}

TEST_F(ProjectXmlFormat, TableItemTextIsIgnoredAndTextItemTextCounts) {
    // A table item's element text is not read; only FileName counts.
    const auto* table = tree.Screen(0).Child(0).Child(5).Window()->Items<Biaog>();
    const QByteArray tablePath = QByteArray::fromStdString(table->At(0).FileName);
    // The text between ">" and "<" is the element text, not the attribute.
    auto read = ReadEdited(bytes, ">" + tablePath + "<", ">elsewhere.biaog<");
    ASSERT_TRUE(std::holds_alternative<ProjectContent>(read));
    const auto& windows = std::get<ProjectContent>(read)[0].programs[0].windows;
    // FileName still comes from the attribute.
    EXPECT_EQ(windows[5]->Items<Biaog>()->At(0).FileName, table->At(0).FileName);

    // A text item loads its text from the element text, and keeps FileName.
    const auto* texts = tree.Screen(0).Child(0).Child(1).Window()->Items<Wenb>();
    // The other file must exist, because the reader loads the text from the path in the element
    // text.
    const std::string other = app.Path("rtf/other.rtf");
    WriteBytes(other, "{\\rtf1 other}");
    const QByteArray textPath = QByteArray::fromStdString(texts->At(0).FileName);
    read = ReadEdited(bytes, ">" + textPath + "<", QByteArray::fromStdString(">" + other + "<"));
    ASSERT_TRUE(std::holds_alternative<ProjectContent>(read));
    const auto& item =
        std::get<ProjectContent>(read)[0].programs[0].windows[1]->Items<Wenb>()->At(0);
    EXPECT_EQ(item.stream, "{\\rtf1 other}");
    // The text comes from the new path while FileName keeps the attribute's value.
    EXPECT_EQ(item.FileName, texts->At(0).FileName);
}

// XML cannot hold a control character other than tab, CR and LF: the save
// refuses it by name rather than write a "?" in its place, and a tab is kept.
TEST(ProjectXmlWrite, ControlCharactersAreRefusedAndTabsKept) {
    TempAppDir app;
    const std::string file = app.Path("c.qm");
    {
        ProjectDocument tree;
        Scrn screen = NewScreen();
        // The literal is split because a hex escape takes every hex digit after it, and "B" would
        // otherwise join "\x01".
        screen.Name = std::string(
            "A\x01"
            "B\tC");
        tree.AddScreen(std::move(screen));
        const auto written = WriteProjectXmlFile(tree.Tree(), file);
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.failure().message.find("U+0001"), std::string::npos)
            << written.failure().message;
        // A refused write leaves no file behind.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    ProjectDocument tree;
    Scrn screen = NewScreen();
    screen.Name = "B\tC";
    tree.AddScreen(std::move(screen));
    ASSERT_TRUE(WriteProjectXmlFile(tree.Tree(), file).ok());
    auto read = ReadProjectXml(ReadBytes(file));
    ASSERT_TRUE(std::holds_alternative<ProjectContent>(read))
        << std::get<ProjectReadError>(read).message;
    // The tab survives both the write and the read.
    EXPECT_EQ(std::get<ProjectContent>(read)[0].screen->Name, "B\tC");
}

TEST(ProjectXmlRead, ElementsAreReadByLevelWhateverTheirNames) {
    TempAppDir app;
    // The element names "x" and "s" are arbitrary and the quotes are single; only nesting depth
    // decides that "s" is a screen.
    const QByteArray doc =
        "<x><s Name='' Type='' x='0' y='0' w='8' h='8' MS='' RG='' JX='' DPL='' SN='' SC='' "
        "SJ='' TS='' TSMM='' BD='' BDMAC='' IP='' MAC='' WGMAC='' DNS='' USER='' USER_MM='' "
        "COM='' BTL='0' SM='' ZL='' tj_sd='0' tb_sd='0' sx_sd='0' sd_size='' LD_SD='0' "
        "LD_SD_Z='0' LD_1_K='0' LD_1_J='0' LD_1_Z='0' LD_2_K='0' LD_2_J='0' LD_2_Z='0' "
        "LD_3_K='0' LD_3_J='0' LD_3_Z='0' LD_4_K='0' LD_4_J='0' LD_4_Z='0' kg_en='0' "
        "kg_1_k='0' kg_1_g='0' kg_2_k='0' kg_2_g='0' kg_3_k='0' kg_3_g='0' kg_4_k='0' "
        "kg_4_g='0' kg_5_k='0' kg_5_g='0' kg_6_k='0' kg_6_g='0' kg_7_k='0' kg_7_g='1'/></x>";
    auto read = ReadProjectXml(doc);
    ASSERT_TRUE(std::holds_alternative<ProjectContent>(read))
        << std::get<ProjectReadError>(read).message;
    // The last attribute read back shows the whole attribute list was taken.
    EXPECT_EQ(std::get<ProjectContent>(read)[0].screen->kg_7_g, 1);
}

}  // namespace
}  // namespace core::testing
