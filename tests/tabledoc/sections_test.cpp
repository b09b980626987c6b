// The sections after the header: formula cells, cell section and kinds,
// print settings, document properties and the grid-settings lists.
#include <gtest/gtest.h>

#include "sample_grids.h"
#include "tabledoc/archive.h"
#include "tabledoc/cell_record.h"
#include "tabledoc/cell_section.h"
#include "tabledoc/document_properties.h"
#include "tabledoc/formula_record.h"
#include "tabledoc/grid_lists.h"
#include "tabledoc/print_settings_section.h"
#include "test_bytes.h"

namespace tabledoc {
namespace {

using test::Bytes;
using test::Hex;
using test::Stored;
using test::U32;

std::string Tag(uint32_t tag, uint32_t length) {
    // Eight bytes: the tag and then the length, each written as 32 bits by U32.
    return U32(tag) + U32(length);
}

TEST(FormulaRecordTest, OperandItemsAndTheirTokens) {
    const FormulaToken cellRef = test::OperandToken(1);
    EXPECT_EQ(GetFormulaItemSize(*cellRef.item), 34u);
    // The 22 bytes skipped are the token's head, as the check at the end of the test spells out: a
    // 4-byte size, tag 10001 with its 2-byte type, and tag 10005 with the item's length.
    const std::string item =
        Stored([&](DocumentArchive& ar) { WriteFormulaToken(ar, cellRef); }).substr(22);
    EXPECT_EQ(Hex(item), Hex(U32(34) + Tag(10121, 2) + Bytes("01 00") + Tag(10122, 4) + U32(2) +
                             U32(3) + U32(10139) + U32(10099)));
    // The token's size, 60, is what its first four bytes hold, as the check below shows.
    EXPECT_EQ(GetFormulaTokenSize(cellRef), 18u + 8 + 34);
    const std::string token = Stored([&](DocumentArchive& ar) { WriteFormulaToken(ar, cellRef); });
    EXPECT_EQ(Hex(token.substr(0, 22)),
              Hex(U32(60) + Tag(10001, 2) + Bytes("03 00") + Tag(10005, 34)));

    const FormulaToken number = test::OperandToken(3);
    EXPECT_EQ(GetFormulaItemSize(*number.item), 34u);
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteFormulaToken(ar, number); });
    // The number operand is stored under tag 10124 as its eight bytes.
    EXPECT_NE(bytes.find(Tag(10124, 8) + Bytes("00 00 00 00 00 00 04 40")), std::string::npos);

    // For every operand kind, the bytes read must be consumed exactly and then written again
    // unchanged, with the cells array compared directly as well.
    for (const FormulaToken& t :
         {cellRef, number, test::OperandToken(2), test::OperandToken(4), test::OperandToken(5)}) {
        const std::string written = Stored([&](DocumentArchive& ar) { WriteFormulaToken(ar, t); });
        DocumentArchive in = DocumentArchive::ForLoading(written);
        FormulaToken read;
        ReadFormulaToken(in, read);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(Hex(Stored([&](DocumentArchive& ar) { WriteFormulaToken(ar, read); })),
                  Hex(written));
        EXPECT_EQ(read.item->cells, t.item->cells);
    }
}

TEST(FormulaRecordTest, TypeTwoItemAndEmptyRecordsReadBack) {
    FormulaToken fn;
    fn.type = 2;
    fn.item = NewFormulaItem(FormulaItemTagForType(2));
    fn.item->code = 9;
    fn.item->small2 = 5;
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteFormulaToken(ar, fn); });
    // small2 is written under tag 10103 as a single byte.
    EXPECT_NE(bytes.find(Tag(10103, 1) + "\x05"), std::string::npos);
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    FormulaToken read;
    ReadFormulaToken(in, read);
    EXPECT_EQ(read.item->small2, 5);

    // A token of type 0 and a type-1 token whose item has code 0: each empty
    // record is its size and end tag, and the reader reads exactly that.
    FormulaToken empty;
    EXPECT_EQ(Hex(Stored([&](DocumentArchive& ar) { WriteFormulaToken(ar, empty); })),
              Hex(U32(0) + U32(10099)));
    FormulaToken codeZero;
    codeZero.type = 1;
    codeZero.item = NewFormulaItem(FormulaItemTagForType(1));
    // The second token has type 1 but its item has code 0, so both tokens are written as empty
    // records back to back.
    const std::string two = Stored([&](DocumentArchive& ar) {
        WriteFormulaToken(ar, empty);
        WriteFormulaToken(ar, codeZero);
    });
    // AtEnd after the two reads shows that neither read goes past its empty record into the next
    // one.
    DocumentArchive both = DocumentArchive::ForLoading(two);
    FormulaToken a, b;
    ReadFormulaToken(both, a);
    ReadFormulaToken(both, b);
    EXPECT_TRUE(both.AtEnd());
    EXPECT_EQ(b.type, 1);
    ASSERT_TRUE(b.item.has_value());
    EXPECT_EQ(b.item->itemTag, 10003u);
}

TEST(FormulaRecordTest, FormulaCellRecordLayouts) {
    Cell bare;
    bare.kind = kFormulaCell;
    // A formula cell with no text and no tokens reports size 0, yet the writer still emits the 24
    // bytes checked below, and the reader must consume exactly those.
    EXPECT_EQ(GetFormulaCellRecordSize(bare, CellDefaults{}), 0u);
    const std::string empty =
        Stored([&](DocumentArchive& ar) { WriteFormulaCellRecord(ar, bare, CellDefaults{}); });
    EXPECT_EQ(Hex(empty),
              "00 00 00 00 00 00 00 00 00 00 00 00 CF 07 00 00 B7 0B 00 00 3B 28 00 00");
    DocumentArchive in = DocumentArchive::ForLoading(empty);
    Cell read;
    ReadFormulaCellRecord(in, read, {});
    EXPECT_TRUE(in.AtEnd());

    Cell f = bare;
    f.plain.text = "12";
    f.formula.tokens = {test::OperandToken(1), test::OperandToken(3), test::OperandToken(5)};
    // The expected size adds the 8-byte head and 3-byte value of entry 10203 to the other parts,
    // and that tag sits 27 bytes after the 4-byte size.
    EXPECT_EQ(GetFormulaCellRecordSize(f, CellDefaults{}), 19u + 8 + 3 + 8);
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteFormulaCellRecord(ar, f, CellDefaults{}); });
    EXPECT_EQ(bytes.substr(4 + 27, 8), Tag(10203, 3));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), U32(10299));
}

TEST(FormulaRecordTest, TokenEntryOfZeroTokensLeavesTheList) {
    // A record whose entry 10203 has length 0; reading it must leave the cell's existing token
    // list as it was.
    const std::string record = U32(16) + Bytes("00 00 00 00 00 00 00 00 CF 07 00 00 B7 0B 00 00") +
                               Tag(10203, 0) + U32(10299);
    Cell cell;
    cell.formula.tokens = {test::OperandToken(3)};
    DocumentArchive in = DocumentArchive::ForLoading(record);
    ReadFormulaCellRecord(in, cell, {});
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(cell.formula.tokens.size(), 1u);
}

std::string CellsOf(GridModel& grid) {
    // SerializeCells writes when the archive stores and reads when it loads, as the tests below
    // use it both ways.
    return Stored([&](DocumentArchive& ar) { SerializeCells(ar, grid); });
}

TEST(CellSectionTest, EmptySectionAndEntryLayout) {
    GridModel empty = test::EditorGrid(3, 2);
    // A grid with no cells writes only the closing value.
    EXPECT_EQ(Hex(CellsOf(empty)), "00 04 00 00");

    GridModel g = test::EditorGrid(2, 2);
    test::SetText(g, 1, 0, "ab");
    const std::string bytes = CellsOf(g);
    // Each entry starts with its kind, row and column as 32-bit values; here kind 0 at row 1,
    // column 0.
    EXPECT_EQ(Hex(bytes.substr(0, 12)), "00 00 00 00 01 00 00 00 00 00 00 00");
    // The 12 bytes of head, the 27 bytes of the text cell's record and the 4-byte closing value.
    EXPECT_EQ(bytes.size(), 12u + 27 + 4);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), Bytes("00 04 00 00"));

    GridModel h = test::EditorGrid(2, 2);
    test::SetText(h, 1, 0, "x");
    test::SetText(h, 0, 1, "y");
    const std::string ordered = CellsOf(h);
    // The cell at row 0 comes first although it was set after row 1, so entries are written in
    // row-major order.
    EXPECT_EQ(Hex(ordered.substr(0, 12)), "00 00 00 00 00 00 00 00 01 00 00 00");
}

TEST(CellSectionTest, ReadingRebuildsTheCellsOfEveryKind) {
    GridModel full = test::FullGrid();
    const std::string bytes = CellsOf(full);
    // Reading needs a grid with the same counts, so EditorGrid is built to the full grid's size.
    GridModel read = test::EditorGrid(full.rowCount, full.columnCount);
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    EXPECT_EQ(SerializeCells(in, read), 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.cells.size(), full.cells.size());
    EXPECT_EQ(GetCellKind(read, 4, 4), kButtonCell);
    EXPECT_EQ(GetCellKind(read, 0, 3), kTreeCell);
    EXPECT_EQ(GetCellKind(read, 0, 4), kCheckComboCell);
    EXPECT_EQ(read.cells.at({0, 4}).plain.text, "combo");
    EXPECT_EQ(GetCellKind(read, 1, 0), -1);
    EXPECT_EQ(read.formulaCells, (std::vector<CellPosition>{{2, 2}, {3, 3}}));
    // Writing the grid that was read must give back the same bytes.
    EXPECT_EQ(CellsOf(read), bytes);
}

TEST(CellSectionTest, EndValuesAndKindEight) {
    GridModel g = test::EditorGrid(3, 3);
    test::SetText(g, 0, 1, "a");
    std::string bytes = CellsOf(g);
    // Replacing the closing value with 2000 still ends reading, and the one cell before it is
    // kept.
    bytes.replace(bytes.size() - 4, 4, U32(2000));
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    GridModel read = test::EditorGrid(3, 3);
    SerializeCells(in, read);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.cells.size(), 1u);

    std::string eight = CellsOf(g);
    // The first four bytes are the kind, so this rewrites the entry's kind as kRadioBoxCell; the
    // reader then rebuilds it as a plain cell that keeps its text.
    eight.replace(0, 4, U32(kRadioBoxCell));
    DocumentArchive in8 = DocumentArchive::ForLoading(eight);
    GridModel read8 = test::EditorGrid(3, 3);
    SerializeCells(in8, read8);
    EXPECT_EQ(GetCellKind(read8, 0, 1), kPlainCell);
    EXPECT_EQ(read8.cells.at({0, 1}).plain.text, "a");
}

TEST(CellSectionTest, CellKindsByPositionAndClassName) {
    GridModel g = test::EditorGrid(3, 3);
    // A row or column below 0 or at the count gives -1.
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}})
        EXPECT_EQ(GetCellKind(g, r, c), -1);
    EXPECT_EQ(GetCellKind(g, 1, 1), kPlainCell);
    // Kinds 8 and 12 are refused with 0 and leave the cell as it was; kind 11 is accepted.
    EXPECT_EQ(SetCellKind(g, 1, 1, 8), 0);
    EXPECT_EQ(SetCellKind(g, 1, 1, 12), 0);
    EXPECT_EQ(SetCellKind(g, 1, 1, 11), 1);
    EXPECT_EQ(GetCellKind(g, 1, 1), kFormulaCell);
    EXPECT_EQ(CellKindFromClassName("CGridCellCheckCombo"), 3);
    EXPECT_EQ(CellKindFromClassName("CGridCellCheck"), 2);
    // Class names are matched with their case.
    EXPECT_EQ(CellKindFromClassName("cgridcellcheck"), -1);
    // A formula cell that carries nothing is still written.
    EXPECT_EQ(CellsOf(g).size(), 12u + 24 + 4);
}

PrintSettings NewPrint() {
    // The print settings of a new grid, as the section-layout test expects them.
    return GridModel().print;
}

TEST(PrintSettingsTest, NewGridSectionLayout) {
    PrintSettings p = NewPrint();
    EXPECT_EQ(GetPrintSettingsSize(p), 958u);
    const std::string bytes = Stored([&](DocumentArchive& ar) { SerializePrintSettings(ar, p); });
    ASSERT_EQ(bytes.size(), 958u);
    const std::string font =
        Stored([](DocumentArchive& ar) { WriteFontRecord(ar, DefaultCellFont()); });
    // The expected section is built field by field, in the order the writer emits them.
    std::string expected = std::string(44, '\0') + std::string(24, '\xFF') +
                           Bytes("FF FF FF FF 00 00 FF FF 01 00") + std::string(54, '\0');
    for (int v : {8, 10, 8, 10, 5, 5}) expected += U32(static_cast<uint32_t>(v));
    expected += std::string(24, '\0');
    // Six header and footer entries, each an empty text of length 0 followed by the default font.
    for (int i = 0; i < 6; ++i) expected += U32(0) + font;
    for (int v : {0, 1, 1, 0, 0, 0}) expected += U32(static_cast<uint32_t>(v));
    expected += std::string(320, '\0') + Bytes("00 00 00 00 01 00 00 00 00 00") +
                std::string(32, '\0') + Bytes("00 00 00 00 00 00 F0 3F");
    EXPECT_EQ(Hex(bytes), Hex(expected));

    p.headerFooter[0].text = "abc";
    // Three more bytes than 958, so a text is stored at its own length.
    EXPECT_EQ(GetPrintSettingsSize(p), 961u);
}

PrintSettings ReadPrint(const std::string& sectionWithSize, PrintSettings start, size_t* left) {
    DocumentArchive in = DocumentArchive::ForLoading(sectionWithSize);
    SerializePrintSettings(in, start);
    *left = in.Remaining();
    return start;
}

std::string WithSize(const PrintSettings& p, uint32_t size) {
    // A copy is made because SerializePrintSettings takes its settings by reference for both
    // reading and writing.
    PrintSettings copy = p;
    return U32(size) + Stored([&](DocumentArchive& ar) { SerializePrintSettings(ar, copy); });
}

TEST(PrintSettingsTest, SizesCopiesAndTexts) {
    PrintSettings p = NewPrint();
    p.mode.dmCopies = 3;
    size_t left = 0;
    PrintSettings start = NewPrint();
    start.headerFooter[1].text = "old";
    start.mode.dmCopies = 9;
    // S = 0: only the printer mode is reset.
    PrintSettings zero = ReadPrint(U32(0) + "\x04", start, &left);
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(zero.mode.dmCopies, -1);
    EXPECT_EQ(zero.headerFooter[1].text, "old");
    // Ten more than the fields: skipped.
    ReadPrint(WithSize(p, 968) + std::string(10, 'x') + "\x04", start, &left);
    EXPECT_EQ(left, 1u);
    // Smaller than the fields: every field read, nothing skipped.
    const PrintSettings small = ReadPrint(WithSize(p, 100) + "\x04", start, &left);
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(small.mode.dmCopies, 3);
    EXPECT_EQ(small.headerFooter[1].text, "");

    // The second copy of the orientation and paper bytes holds.
    std::string doc = WithSize(p, 958);
    // The 4 skips the size prefix.
    doc.replace(4 + 60, 2, Bytes("02 00"));
    EXPECT_EQ(ReadPrint(doc, start, &left).mode.orientationToPaperWidth[0], 2);
}

TEST(PrintSettingsTest, TextWithNulAndReservedTextBeyondItsField) {
    PrintSettings p = NewPrint();
    p.headerFooter[0].text = std::string("AB\0CD", 5);
    p.reservedTexts[0] = std::string(70, 'r');  // field of 64: 63 kept
    p.reservedTexts[1] = "after";
    size_t left = 0;
    // The size given is the settings' own, so nothing is left after reading.
    const PrintSettings read = ReadPrint(WithSize(p, GetPrintSettingsSize(p)), NewPrint(), &left);
    EXPECT_EQ(left, 0u);
    // The text stops at the first NUL.
    EXPECT_EQ(read.headerFooter[0].text, "AB");
    EXPECT_EQ(read.reservedTexts[0], std::string(63, 'r'));
    EXPECT_EQ(read.reservedTexts[1], "after");
}

TEST(DocumentPropertiesTest, NewGridBytesAndRoundTrip) {
    DocumentProperties p;
    EXPECT_EQ(
        Hex(Stored([&](DocumentArchive& ar) { SerializeDocumentProperties(ar, p); })),
        Hex(std::string(12, '\0') + Bytes("00 00 00 00 20 5C E3 40") + std::string(20, '\0')));

    p.company = std::string(127, 'c');
    p.number6 = -1;
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { SerializeDocumentProperties(ar, p); });
    DocumentProperties read;
    read.title = "old";
    // The bytes after the section are left unread, and the title read replaces "old" with an empty
    // text.
    const std::string trailing = bytes + "ignored";
    DocumentArchive in = DocumentArchive::ForLoading(trailing);
    SerializeDocumentProperties(in, read);
    EXPECT_EQ(read.title, "");
    EXPECT_EQ(Stored([&](DocumentArchive& ar) { SerializeDocumentProperties(ar, read); }), bytes);
}

TEST(DocumentPropertiesTest, LimitsNulAndTheLastTextCut) {
    DocumentProperties p;
    // 40 letters in a field of 32 keep 31 after reading.
    p.author = std::string(40, 'a');  // field of 32
    p.text5 = std::string("AB\0CD", 5);
    p.text9 = "nine";
    std::string bytes = Stored([&](DocumentArchive& ar) { SerializeDocumentProperties(ar, p); });
    // Cutting the last two bytes leaves the final text short, and the reader keeps what is there
    // instead of failing.
    bytes.resize(bytes.size() - 2);
    DocumentProperties read;
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    SerializeDocumentProperties(in, read);
    EXPECT_EQ(read.author, std::string(31, 'a'));
    EXPECT_EQ(read.text5, "AB");
    EXPECT_EQ(read.text9, "ni");
}

TEST(GridListsTest, TreeColumnsAndFormulaEntries) {
    const std::vector<TreeColumn> columns{{"<control ></control>", 4, 7, {}}};
    const std::string tree = Stored([&](DocumentArchive& ar) { WriteTreeColumns(ar, columns); });
    // A count of 1 and then the same length twice; 20 is the length of the description.
    EXPECT_EQ(tree.substr(0, 12), U32(1) + U32(20 + 25) + U32(20 + 25));
    DocumentArchive in = DocumentArchive::ForLoading(tree);
    std::vector<TreeColumn> read;
    ReadTreeColumns(in, read);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].description, columns[0].description);
    EXPECT_EQ(read[0].value2, 7);

    const std::vector<UserFunction> functions{{"F", 0, {}}, {"", 0, {}}, {"G", 3, {}}};
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteUserFunctions(ar, functions); });
    // Only G appears, since find and rfind agree on a single place; F and the unnamed entry have
    // the value 0, which is left out.
    EXPECT_EQ(bytes.find(U32(10162)), bytes.rfind(U32(10162)));  // only G has a value
    DocumentArchive fin = DocumentArchive::ForLoading(bytes);
    std::vector<UserFunction> readFunctions;
    ReadUserFunctions(fin, readFunctions);
    EXPECT_TRUE(fin.AtEnd());
    ASSERT_EQ(readFunctions.size(), 3u);
    EXPECT_EQ(readFunctions[2].value, 3);

    const std::vector<UserConstant> constants{{"Z", 0.0, {}}};
    const std::string c = Stored([&](DocumentArchive& ar) { WriteUserConstants(ar, constants); });
    // A constant of 0.0 writes no value entry either.
    EXPECT_EQ(c.find(U32(10162)), std::string::npos);
}

}  // namespace
}  // namespace tabledoc
