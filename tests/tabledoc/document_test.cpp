// Whole documents: header, body framing, refusals, failures, round trips.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/file_size_limit.h"
#include "sample_grids.h"
#include "tabledoc/archive.h"
#include "tabledoc/document_header.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"
#include "tabledoc/grid_lists.h"
#include "tabledoc/grid_members.h"
#include "tabledoc/grid_settings_section.h"
#include "tabledoc/password_check.h"
#include "tabledoc/print_settings_section.h"
#include "test_bytes.h"

namespace tabledoc {
namespace {

using test::Bytes;
using test::Hex;

// Takes the model by value, so a temporary such as test::FullGrid() can be passed straight in; the
// string is the whole document from the magic on, so two saves compare byte for byte.
std::string Save(GridModel grid, const std::string& password = "") {
    return SaveGridDocument(grid, password);
}

// A grid with a message log, as the program installs its message handler.
struct LoggedGrid {
    // The handler set in the constructor captures this, so the vector it fills belongs to the
    // object that was built; the tests use each LoggedGrid where it was made and never copy it.
    Grid grid;
    std::vector<std::string> messages;
    LoggedGrid() {
        grid.SetMessageHandler([this](std::string_view text, std::string_view caption) {
            // Text and caption are joined by '|', so a test checks both in one string, such as
            // "文件格式不正确|tip".
            messages.push_back(std::string(text) + "|" + std::string(caption));
        });
    }
};

TEST(DocumentHeaderTest, NewGridHeaderAndBodyFraming) {
    GridModel grid;
    const std::string doc = Save(grid);
    // The 71-byte header: "DAZI" and NUL (5 bytes), "03.61" and NUL (6), then 58 00 00 00 (88, the
    // header size at offset 11 that WithHeaderSize rewrites), 01 00 00 00 and four zeros, then 48
    // zero bytes: 5 + 6 + 12 + 48 = 71.
    const std::string header = std::string(
                                   "DAZI\0"
                                   "03.61\0",
                                   11) +
                               Bytes("58 00 00 00 01 00 00 00 00 00 00 00") + std::string(48, '\0');
    EXPECT_EQ(Hex(doc.substr(0, 71)), Hex(header));

    // After the header each part is a one-byte marker followed by a u32; markers 1 to 5 come in
    // this order.
    const std::string body = doc.substr(71);
    DocumentArchive ar = DocumentArchive::ForLoading(body);
    EXPECT_EQ(ar.ReadU8(), 1);
    // t equals g + p, as checked further down: it counts the two sections' payloads, not their
    // marker and size bytes or the bytes skipped between them.
    const uint32_t t = ar.ReadU32();
    EXPECT_EQ(ar.ReadU8(), 2);
    const uint32_t g = ar.ReadU32();
    // For a new grid this is 322 + 4 * 152 + 96 + 3 * 108 = 1350 bytes, and GetGridSettingsSize
    // must report the same figure.
    EXPECT_EQ(g, 322u + 4 * (51 + 101) + 96 + 108 + 108 + 108);
    EXPECT_EQ(g, GetGridSettingsSize(grid));
    // No tree columns, and the two formula counts outside S; each default
    // cell nests an empty base record that counts 0 but holds 8 bytes.
    ar.Skip(g + 8 + 4 * 8);
    EXPECT_EQ(ar.ReadU8(), 3);
    const uint32_t p = ar.ReadU32();
    // The print-settings section of a new grid is a fixed 958 bytes.
    EXPECT_EQ(p, 958u);
    EXPECT_EQ(t, g + p);
    ar.Skip(p);
    EXPECT_EQ(ar.ReadU8(), 4);
    // Marker 4 carries a bare int32 rather than a size; a new grid writes 1024.
    EXPECT_EQ(ar.ReadI32(), 1024);
    // Marker 5 has no size: the properties run to the end of the document, 12 + 8 + 20 = 40 bytes
    // for a new grid, the figure later tests use to cut them off.
    EXPECT_EQ(ar.ReadU8(), 5);
    // Properties of a new grid: empty texts, the date, 20 zero bytes.
    EXPECT_EQ(
        Hex(ar.ReadBytes(ar.Remaining())),
        Hex(std::string(12, '\0') + Bytes("00 00 00 00 20 5C E3 40") + std::string(20, '\0')));
}

// A model whose header says "03.41" is still written with "03.61" in the six-byte version field at
// offsets 5..10, NUL included.
TEST(DocumentHeaderTest, SaveWritesTheFormatVersionWhateverWasRead) {
    GridModel grid;
    grid.header.versionText = {'0', '3', '.', '4', '1', '\0'};
    const std::string doc = Save(grid);
    EXPECT_EQ(doc.substr(5, 6), std::string("03.61\0", 6));
}

// Switches LC_NUMERIC to a locale whose decimal point is a comma, if the
// machine has one, and puts the previous one back.
class CommaLocale {
  public:
    // setlocale with nullptr only queries; the name is copied into a string because the pointer it
    // returns may be overwritten by the next setlocale call.
    CommaLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // A candidate counts only if it both exists and really uses a comma, checked through
            // localeconv after switching to it.
            if (std::setlocale(LC_NUMERIC, name) != nullptr &&
                std::string(std::localeconv()->decimal_point) == ",") {
                active_ = true;
                return;
            }
        }
        // Reached when no candidate fits: a candidate that switched but had a dot would otherwise
        // stay in effect.
        std::setlocale(LC_NUMERIC, previous_.c_str());
    }
    // Restores whether or not a comma locale was found, so later tests run under the locale they
    // started with.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    // Not copyable: each copy would restore the saved locale at its own destruction, while another
    // copy may still expect the comma.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};

// Under a comma locale strtod stops at the dot and reads "03.61" as 3, so these checks pass only
// if version parsing does not follow LC_NUMERIC.
TEST(DocumentHeaderTest, VersionNumbersIgnoreTheLocale) {
    const CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/setup generates "
                        "de_DE.UTF-8)";
    EXPECT_DOUBLE_EQ(ParseVersionNumber("03.61"), 3.61);
    EXPECT_TRUE(IsFormatVersionAbove("03.61", "03.41"));
    EXPECT_TRUE(IsFormatVersionAbove("03.61", "03.51"));
    // The comparison is strict; an empty or non-numeric text is never above anything, while "
    // +4e0" reads as 4, so a leading blank, a sign and an exponent are accepted.
    EXPECT_FALSE(IsFormatVersionAbove("03.41", "03.41"));
    EXPECT_TRUE(IsFormatVersionAbove("03.51", "03.41"));
    EXPECT_FALSE(IsFormatVersionAbove("", "03.41"));
    EXPECT_FALSE(IsFormatVersionAbove("abc", "03.41"));
    EXPECT_TRUE(IsFormatVersionAbove(" +4e0", "03.61"));
}

// Overwrites the four bytes at offsets 11..14, where a save writes the header size 88.
std::string WithHeaderSize(std::string doc, uint32_t size) {
    doc.replace(11, 4, test::U32(size));
    return doc;
}

// Result and message of opening `bytes` into a grid that holds a table,
// and whether that table stayed as it was.
struct Opened {
    int32_t result;
    size_t messages;
    // unchanged compares the document saved before and after the open, so any change to the model
    // that reaches the saved bytes shows.
    bool unchanged;
};

// The grid opened into already holds MergedGrid, so a failing open shows whether an existing table
// survived, not merely whether an empty one stayed empty.
Opened OpenInto(std::string_view bytes, const std::string& password = "") {
    LoggedGrid g;
    g.grid.Model() = test::MergedGrid();
    const std::string before = Save(g.grid.Model());
    const int32_t result = g.grid.OpenBytes(bytes, password);
    // An open may show only the format-error tip; any other text fails the test, and the count is
    // returned for the caller to check.
    for (const std::string& m : g.messages) EXPECT_EQ(m, "文件格式不正确|tip");
    return {result, g.messages.size(), Save(g.grid.Model()) == before};
}

TEST(DocumentOpenTest, RefusalsAndFailuresLeaveTheTableAsItWas) {
    const std::string doc = Save(test::FormulaGrid());
    const std::string header = doc.substr(0, 71);
    struct Case {
        const char* name;
        std::string bytes;
        int32_t result;
        size_t messages;
    };
    // Results: -2 for bytes that are not this format, -3 for a header size below 88, -1 for a
    // format failure. A prefix of the magic that ends early ("DA", the empty file) fails with a
    // message; bytes that differ from it ("DI", "XY") are refused quietly. A cut at 60 bytes or at
    // the header's end gives no message, one at 40 does. A lone 0 or 4 after the header comes back
    // as the result, 0xFF gives -1. rfind of marker 5 before the last 36 bytes ends the last case
    // just before its properties.
    const Case cases[] = {
        {"wrong magic", "DAZX" + doc.substr(4), -2, 0},
        {"lower case magic", "dazi" + doc.substr(4), -2, 0},
        {"no NUL after magic", "DAZI!" + doc.substr(5), -2, 0},
        {"two other bytes", "XY", -2, 0},
        {"two bytes that differ from the magic", "DI", -2, 0},
        {"two bytes of the magic", "DA", -1, 1},
        {"empty file", "", -1, 1},
        {"header size 87", WithHeaderSize(doc, 87), -3, 0},
        {"header size 0", WithHeaderSize(doc, 0), -3, 0},
        {"header alone", header, -1, 0},
        {"60 header bytes", header.substr(0, 60), -1, 0},
        {"40 header bytes", header.substr(0, 40), -1, 1},
        {"byte 0 after the header", header + std::string(1, '\0'), 0, 0},
        {"byte FF after the header", header + "\xFF", -1, 0},
        {"byte 4 after the header", header + "\x04", 4, 0},
        {"ends after the cells", doc.substr(0, doc.rfind('\x05', doc.size() - 36)), -1, 1},
    };
    // Every case, the ones returning 0 or 4 included, must leave the MergedGrid table exactly as
    // it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened o = OpenInto(c.bytes);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.messages, c.messages);
        EXPECT_TRUE(o.unchanged);
    }
}

// Any header size from 88 up to 0xFFFFFFFF opens; the value is not kept, since the reopened model
// saves back with 88.
TEST(DocumentOpenTest, HeaderSizeAbove88IsAccepted) {
    const std::string doc = Save(test::FontGrid());
    for (uint32_t size : {88u, 200u, 0xFFFFFFFFu}) {
        Grid grid;
        EXPECT_EQ(grid.OpenBytes(WithHeaderSize(doc, size), ""), 1);
        EXPECT_EQ(Save(grid.Model()), doc);
    }
}

// Offsets 23..30 are the first eight of the header's 48 zero bytes; the reader passes over them
// and the save writes zeros again, so the resave equals the untouched document.
TEST(DocumentOpenTest, BytesAtOffset23AreIgnored) {
    const std::string doc = Save(test::FullGrid());
    std::string other = doc;
    other.replace(23, 8, "ABCDEFGH");
    Grid grid;
    ASSERT_EQ(grid.OpenBytes(other, ""), 1);
    EXPECT_EQ(Save(grid.Model()), doc);
}

// Three values the reader mends are set out of range here: frontOptions[5] of 0 comes back 1, and
// tip colours of 0xFF000000 come back as the host window colours.
TEST(GridSettingsTest, IdAndSortEntriesAndTheValuesTheReaderMends) {
    GridModel g = test::EditorGrid(4, 5);
    g.cellIds = {{3, 2, "A1"}};
    g.CellAt(3, 2).base.id = "A1";
    g.sortTypes = {{4, 0}};
    g.frontOptions[5] = 0;                             // drawing allowed
    g.options[26] = static_cast<int32_t>(0xFF000000);  // tip back colour
    g.options[27] = static_cast<int32_t>(0xFF000000);  // tip text colour
    const std::string section =
        test::Stored([&](DocumentArchive& ar) { SerializeGridSettings(ar, g, ""); });
    // The id entry as it must appear: U32 40 twice, row 3, column 2, then "A1" padded with zeros
    // to 32 bytes.
    const std::string idEntry =
        test::U32(40) + test::U32(40) + test::U32(3) + test::U32(2) + "A1" + std::string(30, '\0');
    EXPECT_NE(section.find(idEntry), std::string::npos);
    // The sort entry: size 8, then the pair {4, 0} from sortTypes, followed by six zero bytes.
    EXPECT_NE(section.find(test::U32(8) + test::U32(4) + test::U32(0) + Bytes("00 00 00 00 00 00")),
              std::string::npos);

    Grid grid;
    // After a round trip through bytes the id comes back as given, and the three out-of-range
    // values come back mended.
    ASSERT_EQ(grid.OpenBytes(Save(g), ""), 1);
    const GridModel& m = grid.Model();
    ASSERT_EQ(m.cellIds.size(), 1u);
    EXPECT_EQ(m.cellIds[0].row, 3);
    EXPECT_EQ(m.cellIds[0].column, 2);
    EXPECT_EQ(m.cellIds[0].id, "A1");
    EXPECT_EQ(m.frontOptions[5], 1);
    EXPECT_EQ(static_cast<uint32_t>(m.options[26]), host::kWindowColor);
    EXPECT_EQ(static_cast<uint32_t>(m.options[27]), host::kWindowTextColor);
}

TEST(DocumentOpenTest, EmptyBlockAndStrayByteGiveAnEmptyGrid) {
    const std::string doc = Save(GridModel());
    const std::string header = doc.substr(0, 71);
    const std::string properties = doc.substr(doc.size() - 40);

    Grid a;
    // Header, then marker 1 with size 0 and two stray 0xFF bytes: no section is read and no marker
    // 5 follows, yet the open succeeds with an empty grid.
    EXPECT_EQ(a.OpenBytes(header + Bytes("01 00 00 00 00 FF FF"), ""), 1);
    EXPECT_EQ(a.Model().rowCount, 0);
    EXPECT_TRUE(a.Model().cells.empty());

    Grid b;
    b.Model().properties.company = "old";
    // Block 1 holds one stray byte 09 before marker 5; the properties that follow replace the
    // grid's, so the company set beforehand is cleared.
    EXPECT_EQ(b.OpenBytes(header + Bytes("01 01 00 00 00 09 05") + properties, ""), 1);
    EXPECT_EQ(b.Model().columnCount, 0);
    EXPECT_EQ(b.Model().properties.company, "");
}

TEST(DocumentOpenTest, SecondBlockReplacesTheFirst) {
    GridModel first = test::EditorGrid(2, 2);
    test::SetText(first, 1, 1, "first");
    GridModel second = test::EditorGrid(2, 2);
    test::SetText(second, 1, 1, "second");
    const std::string a = Save(first);
    const std::string b = Save(second);
    // The block of each document runs from offset 71 up to marker 5.
    const size_t endA = a.size() - 40 - 1;
    // Each document ends with marker 5 and 40 property bytes, so the marker sits at size - 41.
    const size_t endB = b.size() - 40 - 1;
    // The first document's header and block, then the second's block alone, then its marker 5 and
    // properties: two blocks in a row.
    const std::string doc = a.substr(0, endA) + b.substr(71, endB - 71) + b.substr(endB);
    Grid grid;
    ASSERT_EQ(grid.OpenBytes(doc, ""), 1);
    // Only one cell, holding "second": the second block's cells replace the first's instead of
    // adding to them.
    ASSERT_EQ(grid.Model().cells.size(), 1u);
    EXPECT_EQ(grid.Model().cells.at({1, 1}).plain.text, "second");
}

TEST(DocumentOpenTest, PasswordRefusesAndLeavesThePreviousTable) {
    const std::string locked = Save(test::FullGrid(), "secret");
    // A locked document gives -2 without the password or with a wrong one, and an unlocked
    // document gives -2 when a password is given, so the password must match both ways.
    EXPECT_EQ(OpenInto(locked, "").result, -2);
    EXPECT_TRUE(OpenInto(locked, "").unchanged);
    EXPECT_EQ(OpenInto(locked, "other").result, -2);
    EXPECT_EQ(OpenInto(Save(test::FullGrid()), "secret").result, -2);
    Grid grid;
    EXPECT_EQ(grid.OpenBytes(locked, "secret"), 1);
    // Saving with the same password gives the locked bytes back exactly.
    EXPECT_EQ(Save(grid.Model(), "secret"), locked);
    // The check text sits in the section; an empty password leaves zeros.
    EXPECT_NE(locked.find(MakePasswordField("secret").data(), 0, 4), std::string::npos);
}

TEST(DocumentRoundTripTest, EverySampleSavesOpensAndSavesTheSameBytes) {
    for (auto& [name, model] : test::SampleGrids()) {
        SCOPED_TRACE(name);
        const std::string doc = Save(model);
        Grid grid;
        ASSERT_EQ(grid.OpenBytes(doc, ""), 1);
        // Open then save must repeat each sample's bytes; comparing as hex makes a failure show
        // where they differ.
        EXPECT_EQ(Hex(Save(grid.Model())), Hex(doc));
    }
}

TEST(DocumentRoundTripTest, FullGridOpensIntoTheSameModel) {
    const GridModel full = test::FullGrid();
    Grid grid;
    ASSERT_EQ(grid.OpenBytes(Save(full), ""), 1);
    const GridModel& m = grid.Model();
    EXPECT_EQ(m.rowCount, full.rowCount);
    EXPECT_EQ(m.columnWidths, full.columnWidths);
    EXPECT_EQ(m.cells.size(), full.cells.size());
    // The GBK bytes come back as they were saved.
    EXPECT_EQ(m.cells.at({1, 2}).plain.text, "\xBA\xCF\xB2\xA2");
    EXPECT_EQ(m.cells.at({2, 2}).kind, kFormulaCell);
    EXPECT_EQ(m.cells.at({2, 2}).formula.tokens.size(), 9u);
    EXPECT_EQ(m.cells.at({2, 2}).formula.tokens[3].item->number, 2.5);
    EXPECT_EQ(m.cells.at({4, 4}).kind, kButtonCell);
    EXPECT_EQ(m.cells.at({1, 0}).kind, -1);
    EXPECT_EQ(m.cells.at({0, 0}).plain.number, 12.75);
    EXPECT_EQ(m.mergeOrigins, (std::vector<CellPosition>{{1, 2}}));
    EXPECT_EQ(m.formulaCells, (std::vector<CellPosition>{{2, 2}, {3, 3}}));
    EXPECT_EQ(m.cellIds.size(), 1u);
    EXPECT_EQ(m.cellIds[0].id, "A1");
    EXPECT_EQ(m.userFunctions.size(), 2u);
    EXPECT_EQ(m.userConstants[0].value, 3.14);
    EXPECT_EQ(m.treeColumns[0].startRow, 1);
    EXPECT_EQ(m.dataBindings.size(), 2u);
    EXPECT_EQ(m.print.headerFooter[0].text, "abc");
    EXPECT_EQ(m.print.reservedTexts[1], "reserved");
    EXPECT_EQ(m.properties.text9, "nine");
    EXPECT_EQ(m.header.firstValue, 3);
    EXPECT_EQ(m.header.block3[8], 'z');
    EXPECT_EQ(m.defaultSetting.nRowHeight, 20);
    EXPECT_EQ(m.frontOptions[7], 5);
}

TEST(DocumentRoundTripTest, UnknownTagsInCellsAreWrittenBack) {
    GridModel g = test::EditorGrid(3, 3);
    test::SetText(g, 1, 1, "x");
    g.CellAt(1, 1).plain.unknown = {{2010, 2050, "abc"}};
    g.CellAt(1, 1).base.unknown = {{0, 1050, "1234567"}};
    const std::string doc = Save(g);
    Grid grid;
    ASSERT_EQ(grid.OpenBytes(doc, ""), 1);
    EXPECT_EQ(grid.Model().cells.at({1, 1}).plain.unknown, g.CellAt(1, 1).plain.unknown);
    EXPECT_EQ(Save(grid.Model()), doc);
}

TEST(DocumentRoundTripTest, ReopeningKeepsEachUnknownTagOnce) {
    // The default setting and the default cells are read over what the grid
    // holds; a tag they do not know must not pile up from open to open.
    GridModel g = test::EditorGrid(3, 3);
    g.defaultSetting.unknown = {{10009, 10016, "abcdef"}};
    g.defaultCells[kFixedRowDefault].plain.unknown = {{2016, 2050, "xyz"}};
    g.defaultCells[kNormalDefault].base.unknown = {{0, 1050, "12"}};
    const std::string doc = Save(g);
    Grid grid;
    // The grid already holds the same model, so its default setting and default cells carry the
    // unknown tags before the first open.
    grid.Model() = g;
    // Two opens into the same grid: a reader that appended unknown tags to those already held
    // would show them twice on the second pass.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(grid.OpenBytes(doc, ""), 1);
        EXPECT_EQ(grid.Model().defaultSetting.unknown, g.defaultSetting.unknown);
        EXPECT_EQ(Hex(Save(grid.Model())), Hex(doc));
    }
}

TEST(DocumentOpenTest, CutAtEveryLengthFailsCleanly) {
    const std::string doc = Save(test::FullGrid());
    const size_t text9 = 4;  // "nine": a cut inside the last text still opens
    // Every strict prefix of the document is opened into a table; each must fail with -1 and leave
    // the table, except cuts in the last four bytes.
    for (size_t n = 0; n < doc.size(); ++n) {
        SCOPED_TRACE(n);
        const Opened o = OpenInto(std::string_view(doc).substr(0, n));
        // Cuts in the last four bytes fall inside "nine", the text that ends the properties, and
        // open with 1.
        if (n >= doc.size() - text9) {
            EXPECT_EQ(o.result, 1);
            continue;
        }
        EXPECT_EQ(o.result, -1);
        EXPECT_TRUE(o.unchanged);
        // The reserved blocks at the header's end are raw blocks: a header
        // cut there is taken whole, and the body then finds nothing to read.
        const bool headerOnly = n >= 54 && n <= 71;
        EXPECT_EQ(o.messages, headerOnly ? 0u : 1u);
    }
}

TEST(DocumentOpenTest, EntriesOutOfOrderAreAFormatFailure) {
    GridModel g = test::EditorGrid(3, 3);
    test::SetText(g, 0, 1, "a");
    test::SetText(g, 1, 0, "b");
    std::string doc = Save(g);
    // Swap the rows of the two entries: (1, 1) then (0, 0) never match.
    const std::string first = Bytes("00 00 00 00 00 00 00 00 01 00 00 00");
    const size_t at = doc.rfind(first);
    ASSERT_NE(at, std::string::npos);
    doc.replace(at + 4, 4, test::U32(2));
    // OpenInto builds a fresh grid each time, so both calls see the same failure: -1 and one
    // message.
    EXPECT_EQ(OpenInto(doc).result, -1);
    EXPECT_EQ(OpenInto(doc).messages, 1u);
}

// A document of an older format version: a current document without the
// formula lists, which such a version lacks, and with the older version text.
// What follows the sort entries stays inside S and is dropped as surplus by
// the reader of "03.41".
std::string OlderDocument(const GridModel& model, const char* version) {
    GridModel g = model;
    std::string doc = SaveGridDocument(g, "");
    DocumentArchive lists = DocumentArchive::ForStoring();
    WriteUserFunctions(lists, g.userFunctions);
    WriteUserConstants(lists, g.userConstants);
    DocumentArchive section = DocumentArchive::ForStoring();
    SerializeGridSettings(section, g, "");
    // 81 = 71 header bytes + marker 1 and its size (5) + marker 2 and its size (5), where the
    // grid-settings section begins; the formula lists are its last bytes, so they start at its end
    // minus their own length.
    const size_t formulaAt = 81 + section.Written().size() - lists.Written().size();
    doc.erase(formulaAt, lists.Written().size());
    const std::string text(version);
    // The version text is padded with NULs to fill the six bytes at offsets 5..10.
    doc.replace(5, 6, text + std::string(6 - text.size(), '\0'));
    return doc;
}

TEST(DocumentVersionTest, OlderVersionsAreReadByTheirGates) {
    GridModel full = test::FullGrid();
    GridModel current;
    // Values unlike the full grid's, set in the grid opened into, so each check shows whether an
    // older reader read a field from the document or left what the grid held.
    current.rowSetRefFlags = 77;
    current.defaultSetting.nColWidth = 55;
    current.userFunctions = {{"KEEP", 1, {}}};

    Grid v341;
    v341.Model() = current;
    // The 03.41 reader leaves rowSetRefFlags, the default column width and the user functions as
    // they were and sets the default row height to -1, yet still reads the cells and the print
    // settings.
    ASSERT_EQ(v341.OpenBytes(OlderDocument(full, "03.41"), ""), 1);
    EXPECT_EQ(v341.Model().rowSetRefFlags, 77);
    EXPECT_EQ(v341.Model().defaultSetting.nColWidth, 55);
    EXPECT_EQ(v341.Model().defaultSetting.nRowHeight, -1);
    EXPECT_EQ(v341.Model().userFunctions[0].name, "KEEP");
    EXPECT_EQ(v341.Model().cells.size(), full.cells.size());  // the place was kept
    EXPECT_EQ(v341.Model().print.headerFooter[0].text, "abc");

    Grid v351;
    v351.Model() = current;
    // The 03.51 reader takes rowSetRefFlags and the row height from the document; the formula
    // lists were cut out, so the grid's own function stays.
    ASSERT_EQ(v351.OpenBytes(OlderDocument(full, "03.51"), ""), 1);
    EXPECT_EQ(v351.Model().rowSetRefFlags, 1);
    EXPECT_EQ(v351.Model().defaultSetting.nRowHeight, 20);
    EXPECT_EQ(v351.Model().defaultSetting.nColWidth, 55);  // read over the current setting
    EXPECT_EQ(v351.Model().userFunctions.size(), 1u);
    EXPECT_EQ(v351.Model().userFunctions[0].name, "KEEP");
    // Saved again, it is a current document.
    EXPECT_EQ(Save(v351.Model()).substr(5, 5), "03.61");
}

TEST(DocumentVersionTest, DefaultSettingLongerThanItsTagsIsPassedToItsEnd) {
    // A default-setting record whose own size counts bytes after its end tag:
    // the reader goes on from the record's end, where the formula lists are.
    GridModel g = test::EditorGrid(2, 2);
    g.userFunctions = {{"F", 2, {}}};
    g.userConstants = {{"C", 1.5, {}}};
    std::string doc = Save(g);
    // Start of the default-setting record: its size 122 twice, then its first tag; the end tag
    // fills the record's last four bytes, 118..121 after the first size.
    const std::string front = test::U32(122) + test::U32(122) + Bytes("11 27 00 00");
    const size_t at = doc.find(front);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(doc.substr(at + 4 + 118, 4), test::U32(10199));
    // Eight filler bytes go right after the end tag and both size copies become 130, so the record
    // claims bytes its tags never reach.
    doc.insert(at + 4 + 122, std::string(8, '\xEE'));
    doc.replace(at, 8, test::U32(130) + test::U32(130));
    // Adds 8 to a u32 in place, reading it through the archive and writing it with test::U32 so
    // both use the same byte order.
    auto grow = [&doc](size_t offset) {
        DocumentArchive in = DocumentArchive::ForLoading(std::string_view(doc).substr(offset, 4));
        doc.replace(offset, 4, test::U32(in.ReadU32() + 8));
    };
    // Marker 1 is at offset 71, so its size is at 72; marker 2 follows at 76 with its size at 77.
    grow(72);  // the body's total size
    grow(77);  // the grid-settings size

    Grid grid;
    // The lists after the filler come back whole, and the record's own text colour 0xFFFF is still
    // read.
    ASSERT_EQ(grid.OpenBytes(doc, ""), 1);
    EXPECT_EQ(grid.Model().defaultSetting.crTextColor, 0xFFFF);
    ASSERT_EQ(grid.Model().userFunctions.size(), 1u);
    EXPECT_EQ(grid.Model().userFunctions[0].name, "F");
    ASSERT_EQ(grid.Model().userConstants.size(), 1u);
    EXPECT_EQ(grid.Model().userConstants[0].value, 1.5);
}

class GridFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins gtest's random seed and the test's name, so each test of the
        // fixture gets its own; anything an earlier run left there is removed first.
        dir_ =
            std::filesystem::temp_directory_path() /
            ("tabledoc_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Removes the folder with every file a test left in it.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir_;
};

TEST_F(GridFileTest, SaveAndOpenAFile) {
    LoggedGrid saver;
    saver.grid.Model() = test::FullGrid();
    const std::string path = PathOf("table.biaog");
    // Saving does not set the document path; only the open below sets it, to the file it read.
    EXPECT_EQ(saver.grid.GridSaveFile(path, ""), 1);
    EXPECT_EQ(saver.grid.DocumentPath(), "");

    LoggedGrid opener;
    EXPECT_EQ(opener.grid.GridOpenFile(path, ""), 1);
    EXPECT_EQ(opener.grid.DocumentPath(), path);
    // The file's bytes equal a save of what was opened, so the open lost nothing.
    EXPECT_EQ(ReadAll(path), Save(opener.grid.Model()));
    EXPECT_TRUE(opener.messages.empty());
    // Every entry in the folder must be the table itself: no temporary file outlives the save.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().string(), path);
}

TEST_F(GridFileTest, SaveIntoAMissingFolderLeavesNoFile) {
    Grid grid;
    const std::string path = PathOf("missing/table.biaog");
    // The folder is not created for the save, which fails with -1.
    EXPECT_EQ(grid.GridSaveFile(path, ""), -1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GridFileTest, FailedSaveLeavesThePreviousFile) {
    // Room for a few bytes only: the save fails part of the way through the
    // document it wrote in memory.
    const std::string path = PathOf("table.biaog");
    { std::ofstream(path, std::ios::binary) << "previous"; }
    Grid grid;
    {
        // The limit lasts only for this scope, so the checks after it can read and list the
        // folder.
        const testsupport::ScopedFileSizeLimit full(16);
        EXPECT_EQ(grid.GridSaveFile(path, ""), -1);
    }
    // The earlier file keeps its bytes and no second file remains: a failed save neither truncates
    // the target nor leaves its partial output.
    EXPECT_EQ(ReadAll(path), "previous");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file left";
}

TEST_F(GridFileTest, SaveBesideALeftoverTemporaryFileOfTheSameName) {
    // What a save that died before its rename leaves: every name the older
    // writer used for this process.
    const std::string path = PathOf("table.biaog");
    // The leftover's name is the table's name with ".saving." and this process's id.
    const std::string leftover = path + ".saving." + std::to_string(::getpid());
    { std::ofstream(leftover, std::ios::binary) << "left by a crash"; }
    Grid grid;
    grid.Model() = test::MergedGrid();
    EXPECT_EQ(grid.GridSaveFile(path, ""), 1);
    // Saved twice: neither save may fail on the leftover, overwrite it or delete it.
    EXPECT_EQ(grid.GridSaveFile(path, ""), 1);
    EXPECT_EQ(ReadAll(path), Save(test::MergedGrid()));
    EXPECT_EQ(ReadAll(leftover), "left by a crash");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 2u);  // the table and the leftover, no temporary file of this save
}

TEST_F(GridFileTest, SavedTableKeepsTheEarlierFilesMode) {
    namespace fs = std::filesystem;
    const std::string path = PathOf("table.biaog");
    { std::ofstream(path, std::ios::binary) << "earlier"; }
    // 0600 and 0744: the replacing save gives the table the mode of the file it replaces.
    for (const fs::perms mode :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
        fs::permissions(path, mode);
        Grid grid;
        EXPECT_EQ(grid.GridSaveFile(path, ""), 1);
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }
}

TEST_F(GridFileTest, FileAboveTheLargestDocumentIsRefusedUnread) {
    // Sparse files: their size costs no disk, and reading them would take
    // seconds and gigabytes.
    for (const uint64_t size : {kMaxDocumentBytes + 1, uint64_t{8} << 30}) {
        const std::string path = PathOf("huge" + std::to_string(size) + ".biaog");
        { std::ofstream(path, std::ios::binary) << "DAZI"; }
        std::filesystem::resize_file(path, size);
        LoggedGrid g;
        g.grid.Model() = test::MergedGrid();
        // Refused with -1 from its size: one message naming the path, and the table opened into is
        // unchanged.
        EXPECT_EQ(g.grid.GridOpenFile(path, ""), -1);
        EXPECT_EQ(g.messages, std::vector<std::string>{"无法打开文件“" + path + "”：文件太大|tip"});
        EXPECT_EQ(Save(g.grid.Model()), Save(test::MergedGrid()));
    }
}

TEST_F(GridFileTest, OpenOfAMissingFileShowsTheMessage) {
    LoggedGrid g;
    g.grid.Model() = test::MergedGrid();
    const std::string before = Save(g.grid.Model());
    // A missing file is reported as a format error and leaves the document path empty.
    EXPECT_EQ(g.grid.GridOpenFile(PathOf("none.biaog"), ""), -1);
    EXPECT_EQ(g.messages, std::vector<std::string>{"文件格式不正确|tip"});
    EXPECT_EQ(g.grid.DocumentPath(), "");
    EXPECT_EQ(Save(g.grid.Model()), before);
}

TEST_F(GridFileTest, RefusedOpenSetsThePathWithoutAMessage) {
    const std::string path = PathOf("other.bin");
    { std::ofstream(path, std::ios::binary) << "NOT A DOCUMENT"; }
    LoggedGrid g;
    // Bytes that are not this format give -2 and no message, yet the path is set to the refused
    // file, unlike for a missing file.
    EXPECT_EQ(g.grid.GridOpenFile(path, ""), -2);
    EXPECT_TRUE(g.messages.empty());
    EXPECT_EQ(g.grid.DocumentPath(), path);
}

// Why an open of a file failed, for a caller that words its own message:
// each case leaves the table as it was.
TEST_F(GridFileTest, FailedOpenTellsWhy) {
    using Kind = FileRefusal::Kind;
    const std::string folder = PathOf("folder.biaog");
    // A folder and a FIFO both report kNotRegularFile.
    std::filesystem::create_directory(folder);
    const std::string fifo = PathOf("fifo.biaog");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = PathOf("huge.biaog");
    { std::ofstream(huge, std::ios::binary) << "DAZI"; }
    std::filesystem::resize_file(huge, uint64_t{1} << 30);
    const std::string empty = PathOf("empty.biaog");
    { std::ofstream(empty, std::ios::binary); }
    const std::string truncated = PathOf("truncated.biaog");
    const std::string whole = Save(test::FullGrid());
    { std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2); }
    const struct {
        std::string path;
        Kind kind;
        int error;
    } cases[] = {
        {folder, Kind::kNotRegularFile, 0}, {fifo, Kind::kNotRegularFile, 0},
        {huge, Kind::kTooLarge, 0},         {empty, Kind::kNotADocument, 0},
        {truncated, Kind::kNotADocument, 0}, {PathOf("none.biaog"), Kind::kSystem, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Grid grid;
        grid.Model() = test::MergedGrid();
        // Each case fails, whatever its result code; kind and errno come from LastOpenRefusal.
        EXPECT_NE(grid.GridOpenFile(c.path, ""), 1);
        EXPECT_EQ(grid.LastOpenRefusal().kind, c.kind);
        EXPECT_EQ(grid.LastOpenRefusal().error, c.error);
        EXPECT_EQ(Save(grid.Model()), Save(test::MergedGrid()));
    }
    // A refusal does not stick: after an open refused for its size, a successful open resets the
    // kind to kNone.
    Grid grid;
    ASSERT_EQ(grid.GridOpenFile(huge, ""), -1);
    const std::string path = PathOf("good.biaog");
    ASSERT_EQ(grid.GridSaveFile(path, ""), 1);
    EXPECT_EQ(grid.GridOpenFile(path, ""), 1);
    EXPECT_EQ(grid.LastOpenRefusal().kind, Kind::kNone);
}

// A document the grid would refuse to open is not written: the save fails,
// the earlier file stays, and the grid says it was too large.
TEST_F(GridFileTest, DocumentAboveTheLargestIsNotSaved) {
    const std::string path = PathOf("table.biaog");
    { std::ofstream(path, std::ios::binary) << "earlier"; }
    Grid grid;
    // A text of kMaxDocumentBytes alone makes the document larger than the bound.
    CellSetValue(grid.Model(), 1, 1, std::string(kMaxDocumentBytes, 'a'));
    EXPECT_EQ(grid.GridSaveFile(path, ""), -1);
    // The save is refused with kTooLarge: the earlier bytes stay and no other file appears in the
    // folder.
    EXPECT_EQ(grid.LastSaveRefusal().kind, FileRefusal::Kind::kTooLarge);
    EXPECT_EQ(ReadAll(path), "earlier");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1u);
    // Saving the same model in memory throws DocumentTooLarge instead of returning a string.
    EXPECT_THROW(Save(grid.Model()), DocumentTooLarge);
    // Just below the bound it is written and opens again.
    const std::string small = Save(GridModel{});
    // The bound minus an empty grid's document minus 64 bytes of slack for the cell around the
    // text; the save then succeeds and the refusal resets to kNone.
    const size_t room = kMaxDocumentBytes - small.size() - 64;
    CellSetValue(grid.Model(), 1, 1, std::string(room, 'a'));
    ASSERT_EQ(grid.GridSaveFile(path, ""), 1);
    EXPECT_EQ(grid.LastSaveRefusal().kind, FileRefusal::Kind::kNone);
    Grid opened;
    EXPECT_EQ(opened.GridOpenFile(path, ""), 1);
}

}  // namespace
}  // namespace tabledoc
