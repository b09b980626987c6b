// Byte layouts of the records a table document is built from, their sizes,
// and what reading them back gives.
#include <gtest/gtest.h>

#include "tabledoc/archive.h"
#include "tabledoc/cell_base_record.h"
#include "tabledoc/cell_record.h"
#include "tabledoc/default_setting_record.h"
#include "tabledoc/font_record.h"
#include "tabledoc/grid_model.h"
#include "tabledoc/password_check.h"
#include "test_bytes.h"

namespace tabledoc {
namespace {

using test::Bytes;
using test::Hex;
using test::Stored;

// Worked offsets: the char set 134 is byte 0 (0x86), and the face name starts at 6. "Arial" plus
// 27 zeros fill the name up to offset 38, where the height -12 sits as F4 FF FF FF. The weight 400
// (90 01) lands at 52, and the record is 60 bytes in all.
TEST(FontRecordTest, WritesMembersInNameOrderAndReadsThemBack) {
    FontRecord font;
    font.lfCharSet = 134;
    font.lfHeight = -12;
    font.lfWeight = 400;
    font.SetFaceName("Arial");
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteFontRecord(ar, font); });
    const std::string expected = Bytes("86 00 00 00 00 00 41 72 69 61 6C") + std::string(27, '\0') +
                                 Bytes(
                                     "F4 FF FF FF 00 00 00 00 00 00 00 00 00 00 90 01 00 00 "
                                     "00 00 00 00");
    EXPECT_EQ(Hex(bytes), Hex(expected));
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes[38], '\xF4');  // lfHeight
    EXPECT_EQ(bytes[52], '\x90');  // lfWeight

    // Reading back must take exactly the 60 bytes written, so AtEnd shows the reader neither stops
    // short nor runs past the record.
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    FontRecord read;
    ReadFontRecord(in, read);
    EXPECT_TRUE(SameFont(read, font));
    EXPECT_TRUE(in.AtEnd());
}

// Bytes left over after the face name's zero do not count in SameFont, but a changed name does.
TEST(FontRecordTest, SameFontComparesFaceNamesAsZeroEndedTexts) {
    FontRecord a = DefaultCellFont();
    FontRecord b = a;
    b.lfFaceName[20] = 'x';  // after the NUL
    EXPECT_TRUE(SameFont(a, b));
    b.SetFaceName("arial");
    EXPECT_FALSE(SameFont(a, b));
    b = a;
    // A 40-letter name is cut to 31, so index 31 of the face name always holds its closing zero.
    b.SetFaceName(std::string(40, 'F'));
    EXPECT_EQ(b.FaceName().size(), 31u);
    EXPECT_EQ(b.lfFaceName[31], '\0');
}

// A base that carries nothing reports size 0, and only its size word and the end tag 1999 (CF 07)
// are written.
TEST(CellBaseRecordTest, FreshCellIsSizeZeroAndEightBytes) {
    const CellBase fresh;
    EXPECT_EQ(GetCellBaseRecordSize(fresh), 0u);
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteCellBase(ar, fresh); });
    EXPECT_EQ(Hex(bytes), "00 00 00 00 CF 07 00 00");
}

// Here the size 40 counts every byte written, the size word and the end tag included. That is 4,
// plus 12 for tag 1005, plus 20 for tag 1001 with its 12-byte border (colour 0xFF, 0, 2), plus 4.
TEST(CellBaseRecordTest, LeftBorderLayout) {
    CellBase base;
    base.borderFlags = CBF_LEFT;
    base.borders[0] = {0x000000FF, 0, 2};
    EXPECT_EQ(GetCellBaseRecordSize(base), 40u);
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteCellBase(ar, base); });
    EXPECT_EQ(Hex(bytes), Hex(Bytes("28 00 00 00 ED 03 00 00 04 00 00 00 01 00 00 00 "
                                    "E9 03 00 00 0C 00 00 00 FF 00 00 00 00 00 00 00 02 00 00 00 "
                                    "CF 07 00 00")));
}

CellBase MergedCell(bool origin) {
    CellBase b;
    b.mergeOrigin = origin ? 1 : 0;
    b.merged = 1;
    b.originColumn = 2;
    b.originRow = 1;
    b.mergeRange = {1, 2, 2, 3};
    return b;
}

// The origin's record is 12 bytes longer than the member's (72 against 60), one more tagged 4-byte
// value.
TEST(CellBaseRecordTest, MergedBlockOriginAndMemberAndTheOriginList) {
    const CellBase origin = MergedCell(true);
    const CellBase member = MergedCell(false);
    EXPECT_EQ(GetCellBaseRecordSize(origin), 72u);
    EXPECT_EQ(GetCellBaseRecordSize(member), 60u);
    const std::string bytes = Stored([&](DocumentArchive& ar) {
        WriteCellBase(ar, origin);
        WriteCellBase(ar, member);
    });
    // Tag 1014 with 8 bytes holds the origin column 2, then the origin row 1.
    EXPECT_NE(bytes.find(Bytes("F6 03 00 00 08 00 00 00 02 00 00 00 01 00 00 00")),
              std::string::npos);

    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    std::vector<std::pair<int32_t, int32_t>> origins;
    CellBase a, b;
    // The callback fires only for the origin cell, as row 1 and column 2, so the list of origins
    // has one entry though two merged cells are read.
    ReadCellBase(in, a, nullptr, [&](int32_t r, int32_t c) { origins.emplace_back(r, c); });
    ReadCellBase(in, b, nullptr, [&](int32_t r, int32_t c) { origins.emplace_back(r, c); });
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(origins.size(), 1u);
    EXPECT_EQ(origins[0], std::make_pair(1, 2));
    EXPECT_EQ(a.mergeRange, origin.mergeRange);
    EXPECT_EQ(b.merged, 1);
    EXPECT_EQ(b.mergeOrigin, 0);
}

// Each switch and text appears only under its own condition. Tip 0 is written as tag 1007, and the
// selection switch as tag 1009. The memo is tag 1022 with length 6, its closing zero counted. The
// id is tag 1021 with length 5, without a zero. Read-only is tag 1024 with value 1.
TEST(CellBaseRecordTest, ConditionsOfTheSwitchesAndTexts) {
    CellBase b;
    b.tip = 0;
    b.ownSelectionColor = 1;  // colour left at its fresh value: no 1010
    b.memo = "abcde";
    b.id = "ident";
    b.readOnly = true;
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteCellBase(ar, b); });
    EXPECT_NE(bytes.find(Bytes("EF 03 00 00 04 00 00 00 00 00 00 00")), std::string::npos);  // 1007
    EXPECT_NE(bytes.find(Bytes("F1 03 00 00 04 00 00 00 01 00 00 00")), std::string::npos);  // 1009
    EXPECT_EQ(bytes.find(Bytes("F2 03 00 00")), std::string::npos);                          // 1010
    EXPECT_NE(bytes.find(Bytes("FE 03 00 00 06 00 00 00") + "abcde" + std::string(1, '\0')),
              std::string::npos);
    EXPECT_NE(bytes.find(Bytes("FD 03 00 00 05 00 00 00") + "ident"), std::string::npos);
    EXPECT_NE(bytes.find(Bytes("00 04 00 00 04 00 00 00 01 00 00 00")), std::string::npos);

    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    CellBase read;
    ReadCellBase(in, read, nullptr);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.memo, "abcde");
    EXPECT_EQ(read.id, "ident");
    EXPECT_EQ(read.tip, 0);
    EXPECT_TRUE(read.readOnly);
}

// The size word 59 counts every byte, itself and the end tag included. Tag 1017 is the state word,
// and its value 8 carries the read-only bit, so readOnly comes out true without tag 1024. Tag 1012
// with value 1 gives hidden.
TEST(CellBaseRecordTest, ReadsUnwrittenTagsAndKeepsUnknownOnes) {
    // 1011 and 1017 are understood; 1050 is not and is kept where it stood.
    const std::string record = test::U32(8 + 12 + 15 + 12 + 12) +
                               Bytes("F3 03 00 00 04 00 00 00 11 22 33 00") +
                               Bytes("1A 04 00 00 07 00 00 00 01 02 03 04 05 06 07") +
                               Bytes("F9 03 00 00 04 00 00 00 08 00 00 00") +
                               Bytes("F4 03 00 00 04 00 00 00 01 00 00 00") + Bytes("CF 07 00 00");
    DocumentArchive in = DocumentArchive::ForLoading(record);
    CellBase read;
    uint64_t count = 0;
    ReadCellBase(in, read, &count);
    EXPECT_TRUE(in.AtEnd());
    // The counter passed in grows by each byte consumed, so after one record it equals the
    // record's 59 bytes.
    EXPECT_EQ(count, record.size());
    EXPECT_EQ(read.otherColor, 0x00332211u);
    EXPECT_TRUE(read.readOnly);
    EXPECT_EQ(read.hidden, 1);
    ASSERT_EQ(read.unknown.size(), 1u);
    // The kept entry records 1011 as the tag it followed, which lets a writer put tag 1050 back
    // where it stood.
    EXPECT_EQ(read.unknown[0].tag, 1050u);
    EXPECT_EQ(read.unknown[0].after, 1011u);
}

// Only the value 1 switches read-only on; tag 1024 with value 2 leaves it at its fresh false.
TEST(CellBaseRecordTest, ReadOnlyTagWithAnotherValueLeavesTheSwitch) {
    const std::string record = Bytes("14 00 00 00 00 04 00 00 04 00 00 00 02 00 00 00 CF 07 00 00");
    DocumentArchive in = DocumentArchive::ForLoading(record);
    CellBase read;
    ReadCellBase(in, read, nullptr);
    EXPECT_FALSE(read.readOnly);
}

// Tag 1001 declares 8 bytes, but a border needs the 12 seen in the left-border layout, so the read
// throws ArchiveFailure.
TEST(CellBaseRecordTest, BadLengthsAreFormatFailures) {
    const std::string shortBorder =
        Bytes("18 00 00 00 E9 03 00 00 08 00 00 00 00 00 00 00 00 00 00 00 CF 07 00 00");
    DocumentArchive a = DocumentArchive::ForLoading(shortBorder);
    CellBase cell;
    EXPECT_THROW(ReadCellBase(a, cell, nullptr), ArchiveFailure);

    // A text length beyond the document fails before taking any memory.
    const std::string hugeText = Bytes("20 00 00 00 FE 03 00 00 FF FF FF 7F 41 42");
    // Tag 1022 claims 0x7FFFFFFF bytes while only 2 remain after the length.
    DocumentArchive b = DocumentArchive::ForLoading(hugeText);
    EXPECT_THROW(ReadCellBase(b, cell, nullptr), ArchiveFailure);
}

// Even an empty cell record writes 16 bytes: its size word 0, the empty base's 8 bytes and the end
// tag 2999 (B7 0B).
TEST(CellRecordTest, FreshAndTextLayouts) {
    const CellBase base;
    PlainCell cell;
    const CellDefaults d;
    EXPECT_EQ(GetCellRecordSize(base, cell, d), 0u);
    EXPECT_EQ(Hex(Stored([&](DocumentArchive& ar) { WriteCellRecord(ar, base, cell, d); })),
              "00 00 00 00 00 00 00 00 CF 07 00 00 B7 0B 00 00");

    // The size 19 counts the bytes between the size word and tag 2999. That is the empty base's 8
    // bytes, plus tag 2010, length 3 and "ab" with its zero (4 + 4 + 3).
    cell.text = "ab";
    EXPECT_EQ(GetCellRecordSize(base, cell, d), 19u);
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteCellRecord(ar, base, cell, d); });
    EXPECT_EQ(Hex(bytes), Hex(Bytes("13 00 00 00 00 00 00 00 CF 07 00 00 DA 07 00 00 03 00 00 00 "
                                    "61 62 00 B7 0B 00 00")));

    // Even black, value 0, is written once marked as the cell's own: 19 grows by 12 to 31.
    cell.backColor = 0;  // black on a white host, set as the cell's own colour
    cell.ownBackColor = 1;
    EXPECT_EQ(GetCellRecordSize(base, cell, d), 31u);
}

// With data type 1 the number 2.5 goes out as tag 2011 with an 8-byte double (04 40), followed by
// the text as tag 2010.
TEST(CellRecordTest, NumberInputLimitAndFixedCellFont) {
    CellBase base;
    base.dataType = 1;
    PlainCell cell;
    cell.number = 2.5;
    cell.text = "kept";
    cell.inputLimit = 1;
    cell.maxLimit = 9;
    cell.minLimit = 1;
    cell.inputType = 1;
    FontRecord own = DefaultCellFont();
    own.lfWeight = 700;
    cell.font = own;
    CellDefaults fixed;
    fixed.fixed = true;
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteCellRecord(ar, base, cell, fixed); });
    // The number the data type shows, then the text the cell keeps as well.
    EXPECT_NE(bytes.find(Bytes("DB 07 00 00 08 00 00 00 00 00 00 00 00 00 04 40 "
                               "DA 07 00 00 05 00 00 00 6B 65 70 74 00")),
              std::string::npos);
    // The input limit is tag 2001, and the two limits are doubles. The maximum 9.0 (22 40) is tag
    // 2002 and comes before the minimum 1.0 (F0 3F) in tag 2003.
    EXPECT_NE(bytes.find(Bytes("D1 07 00 00 04 00 00 00 01 00 00 00 D2 07 00 00 08 00 00 00 "
                               "00 00 00 00 00 00 22 40 D3 07 00 00 08 00 00 00 "
                               "00 00 00 00 00 00 F0 3F")),
              std::string::npos);
    // Tag 2015 holds the input type 1.
    EXPECT_NE(bytes.find(Bytes("DF 07 00 00 04 00 00 00 01 00 00 00")), std::string::npos);
    // A fixed cell starts without a font: one of its own is written.
    EXPECT_NE(bytes.find(Bytes("E1 07 00 00 3C 00 00 00")), std::string::npos);

    // With the ordinary defaults the font is written too, as tag 2017 with the 60-byte font
    // record.
    const std::string normal =
        Stored([&](DocumentArchive& ar) { WriteCellRecord(ar, base, cell, CellDefaults{}); });
    EXPECT_NE(normal.find(Bytes("E1 07 00 00 3C 00 00 00")), std::string::npos);

    // Reading the ordinary save back gives the number, the limits and the own font, which differs
    // from the default font by its weight 700.
    DocumentArchive in = DocumentArchive::ForLoading(normal);
    CellBase readBase;
    PlainCell read;
    ReadCellRecord(in, readBase, read, nullptr);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.number, 2.5);
    EXPECT_EQ(read.maxLimit, 9);
    ASSERT_TRUE(read.font.has_value());
    EXPECT_TRUE(SameFont(*read.font, own));
}

// A text colour equal to the host's window text colour carries nothing, so the record's size stays
// 0.
TEST(CellRecordTest, TextColourOfTheDefaultCellIsNotTheCellsOwn) {
    CellBase base;
    PlainCell cell;
    cell.textColor = host::kWindowTextColor;
    EXPECT_EQ(GetCellRecordSize(base, cell, CellDefaults{}), 0u);
    // A set colour is marked as the cell's own, and both the colour and the mark come back on
    // reading.
    cell.textColor = 0x0000FF;
    cell.ownTextColor = 1;
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteCellRecord(ar, base, cell, CellDefaults{}); });
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    PlainCell read;
    ReadCellRecord(in, base, read, nullptr);
    EXPECT_EQ(read.textColor, 0x0000FFu);
    EXPECT_EQ(read.ownTextColor, 1);
}

// A new ordinary default cell is written as 104 bytes, 8 more than its size of 96.
TEST(DefaultCellRecordTest, NewGridDefaultCells) {
    const DefaultCell normal = NewDefaultCell(false);
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteDefaultCell(ar, normal, CellDefaults{}); });
    EXPECT_EQ(GetDefaultCellRecordSize(normal, CellDefaults{}), 96u);
    ASSERT_EQ(bytes.size(), 104u);
    // After the size 96 comes an embedded cell record of size 20: the empty base's 8 bytes and tag
    // 2016 with margin 3, then tag 2999.
    EXPECT_EQ(Hex(bytes.substr(0, 32)),
              Hex(Bytes("60 00 00 00 14 00 00 00 00 00 00 00 CF 07 00 00 "
                        "E0 07 00 00 04 00 00 00 03 00 00 00 B7 0B 00 00")));

    // Against the fixed-row reference, the fixed default cell and its cell record both grow by 12
    // bytes (96 to 108 and 20 to 32), one more tagged 4-byte value.
    const DefaultCell fixed = NewDefaultCell(true);
    const CellDefaults reference = GridModel{}.DefaultCellReference(kFixedRowDefault);
    EXPECT_EQ(GetDefaultCellRecordSize(fixed, reference), 108u);
    EXPECT_EQ(GetCellRecordSize(fixed.base, fixed.plain, reference), 32u);
}

TEST(DefaultCellRecordTest, ReadsBackAndDropsTrailingBytesItsSizeCounts) {
    DefaultCell cell = NewDefaultCell(true);
    cell.value = 7;
    cell.width = 90;
    cell.height = 25;
    cell.font.lfItalic = 1;
    std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteDefaultCell(ar, cell, CellDefaults{}); });
    // Raising the size by 4 makes the reader skip 4 extra bytes after the fields. Of the 5 bytes
    // appended, exactly 1 is left unread.
    const uint32_t size = GetDefaultCellRecordSize(cell, CellDefaults{}) + 4;
    bytes.replace(0, 4, test::U32(size));
    bytes += Bytes("AA BB CC DD EE");

    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    DefaultCell read = NewDefaultCell(false);
    ReadDefaultCell(in, read, nullptr);
    EXPECT_EQ(in.Remaining(), 1u);
    EXPECT_EQ(read.value, 7u);
    EXPECT_EQ(read.width, 90);
    EXPECT_EQ(read.height, 25);
    // Though read into an ordinary default cell, the back colour and margin come from the fixed
    // cell's record.
    EXPECT_EQ(read.plain.backColor, host::kButtonFaceColor);
    EXPECT_EQ(read.plain.margin, 3);
    EXPECT_TRUE(SameFont(read.font, cell.font));
}

// Setting has all four side bits (15), four equal borders, and a background and text colour that
// differ from a fresh setting.
DefaultSetting EditorSetting() {
    DefaultSetting s;
    s.nBorderFlags = 15;
    for (CellBorder& b : s.arCellBorder) b = {0xFFFF, 0, 1};
    s.crCellBgColor = 0;
    s.crTextColor = 0xFFFF;
    return s;
}

// An empty setting reports size 0 and writes only its size word and the end tag 10199 (D7 27).
TEST(DefaultSettingRecordTest, EmptyAndTableEditorSettings) {
    DefaultSetting empty;
    EXPECT_EQ(GetDefaultSettingSize(empty), 0u);
    EXPECT_EQ(Hex(Stored([&](DocumentArchive& ar) { WriteDefaultSetting(ar, empty); })),
              "00 00 00 00 D7 27 00 00");

    const DefaultSetting editor = EditorSetting();
    EXPECT_EQ(GetDefaultSettingSize(editor), 122u);
    // The size 122 counts every byte. Tag 10001 holds the flags in 2 bytes, and tags 10002 to
    // 10005 give one side each in 12 bytes. Tags 10008 and 10009 give the colours. That is 14 + 80
    // + 24 + 4.
    std::string expected = Bytes("7A 00 00 00 11 27 00 00 02 00 00 00 0F 00");
    for (int side = 0; side < 4; ++side)
        expected +=
            test::U32(10002 + side) + Bytes("0C 00 00 00 FF FF 00 00 00 00 00 00 01 00 00 00");
    expected += Bytes("18 27 00 00 04 00 00 00 00 00 00 00 19 27 00 00 04 00 00 00 FF FF 00 00");
    expected += Bytes("D7 27 00 00");
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteDefaultSetting(ar, editor); });
    EXPECT_EQ(Hex(bytes), Hex(expected));

    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    DefaultSetting read;
    ReadDefaultSetting(in, read);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.arCellBorder[3], editor.arCellBorder[3]);
    EXPECT_EQ(read.crTextColor, 0xFFFF);
}

// Each field is written only when it differs from a fresh setting's value.
TEST(DefaultSettingRecordTest, WrittenWhenSetAndReadOverCurrentValues) {
    DefaultSetting s;
    s.nRowHeight = 0;
    s.bIMResetInitRowHeight = -1;
    s.bIMResetInitColWidth = 1;
    s.nBorderFlags = 16;
    s.strFontXml = "abcde";
    const std::string bytes = Stored([&](DocumentArchive& ar) { WriteDefaultSetting(ar, s); });
    // A row height of 0 is written as tag 10006, so a fresh setting's height is not 0.
    EXPECT_NE(bytes.find(Bytes("16 27 00 00 04 00 00 00 00 00 00 00")), std::string::npos);
    // Any value but the new setting's 0 is written, a negative one too.
    EXPECT_NE(bytes.find(Bytes("1B 27 00 00 04 00 00 00 FF FF FF FF")), std::string::npos);
    EXPECT_NE(bytes.find(Bytes("1C 27 00 00 04 00 00 00 01 00 00 00")), std::string::npos);
    EXPECT_EQ(bytes.find(Bytes("12 27 00 00")), std::string::npos);  // mask 16 names no side
    // The font text is tag 10010 with length 6, its closing zero counted.
    EXPECT_NE(bytes.find(Bytes("1A 27 00 00 06 00 00 00") + "abcde"), std::string::npos);

    // Reading sets only fields whose tags appear, so a colour the record does not carry keeps the
    // value already there.
    DefaultSetting current;
    current.crTextColor = 0x123456;
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    ReadDefaultSetting(in, current);
    EXPECT_EQ(current.crTextColor, 0x123456);
    EXPECT_EQ(current.strFontXml, "abcde");
    EXPECT_EQ(current.nRowHeight, 0);
}

TEST(DefaultSettingRecordTest, UnknownTagInTheMiddleIsSkippedKeptAndWrittenBack) {
    // The size 46 is 16 + 14 + 16 bytes. Tag 10016 is unknown; its 6 bytes are skipped, kept and
    // written back between tags 10008 and 10009, so the bytes match exactly.
    const std::string bytes = Bytes("2E 00 00 00 18 27 00 00 04 00 00 00 05 00 00 00") +
                              Bytes("20 27 00 00 06 00 00 00 01 02 03 04 05 06") +
                              Bytes("19 27 00 00 04 00 00 00 07 00 00 00 D7 27 00 00");
    DocumentArchive in = DocumentArchive::ForLoading(bytes);
    DefaultSetting read;
    ReadDefaultSetting(in, read);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.crCellBgColor, 5);
    EXPECT_EQ(read.crTextColor, 7);
    EXPECT_EQ(Hex(Stored([&](DocumentArchive& ar) { WriteDefaultSetting(ar, read); })), Hex(bytes));
}

// The check text is the verifier in decimal. For "a" that is "52872"; an empty password gives an
// empty text, and 12 letters give 60 characters.
TEST(PasswordCheckTest, VerifierAndCheckTextLengths) {
    EXPECT_EQ(PasswordVerifier("a"), 52872);
    EXPECT_EQ(MakePasswordCheckText("a"), "52872");
    EXPECT_EQ(MakePasswordCheckText("").size(), 0u);
    EXPECT_EQ(MakePasswordCheckText("abcdefghijkl").size(), 60u);
    // Every single byte gives a verifier from 52736 to 53246, always five digits.
    for (int c = 0; c < 256; ++c) {
        const uint16_t v = PasswordVerifier(std::string(1, static_cast<char>(c)));
        EXPECT_GE(v, 52736);
        EXPECT_LE(v, 53246);
    }
    // The field holds the check text and then a zero. An empty password gives an all-default
    // field.
    const PasswordField one = MakePasswordField("a");
    EXPECT_EQ(std::string(one.data(), 5), "52872");
    EXPECT_EQ(one[5], '\0');
    EXPECT_EQ(MakePasswordField(""), PasswordField{});
}

// Characters past the twelfth add the verifier of that remainder, so "mm" adds five digits to the
// 60.
TEST(PasswordCheckTest, LongPasswordIsCutToTheFieldAndStillMatches) {
    // Find a remainder whose verifier has five digits, so the text is 65 long.
    std::string password = "abcdefghijkl" + std::string("mm");
    ASSERT_GE(PasswordVerifier("mm"), 10000);
    EXPECT_EQ(MakePasswordCheckText(password).size(), 65u);
    // The field keeps less than the 65-character text, yet the same password still matches it.
    const PasswordField field = MakePasswordField(password);
    EXPECT_TRUE(PasswordFieldMatches(field, password));
    EXPECT_FALSE(PasswordFieldMatches(field, ""));
    // An empty field matches only the empty password.
    EXPECT_FALSE(PasswordFieldMatches(PasswordField{}, "x"));
    EXPECT_TRUE(PasswordFieldMatches(PasswordField{}, ""));
    // The first 60 characters depend on the first 12 letters alone, whatever follows them.
    EXPECT_EQ(MakePasswordCheckText("abcdefghijklXYZ").substr(0, 60),
              MakePasswordCheckText("abcdefghijklQ").substr(0, 60));
}

// A default-cell record whose size leaves out its font still ends with the
// margin every default-cell record leaves, so that its save opens the same.
TEST(CellRecordTest, DefaultCellRecordWithoutItsFontSetsTheMargin) {
    // The size word is 4 while the embedded cell record alone takes 28 bytes, and that record's
    // tag 2016 carries margin 5.
    const std::string bytes = Bytes(
        "04 00 00 00 14 00 00 00 00 00 00 00 CF 07 00 00 "
        "E0 07 00 00 04 00 00 00 05 00 00 00 B7 0B 00 00");
    DocumentArchive ar = DocumentArchive::ForLoading(bytes);
    DefaultCell cell = NewDefaultCell(false);
    cell.width = 77;
    // The reader still consumes every byte here, and the margin comes out 3, not the record's 5.
    ReadDefaultCell(ar, cell, nullptr);
    EXPECT_TRUE(ar.AtEnd());
    EXPECT_EQ(cell.plain.margin, 3);
    // The record carries no width, so the value set before reading stays.
    EXPECT_EQ(cell.width, 77);
}

// Values a cell keeps but does not show are written where the record has a
// place for them and read back.
TEST(CellRecordTest, KeptValuesAreWrittenAndReadBack) {
    // The cell keeps an other colour (tag 1011), a state word (tag 1017) and one border, and none
    // of these changes what is shown.
    CellBase base;
    base.otherColor = 0x00123456;
    base.stateWord = 0x10;
    // With read-only on, the state word 0x10 is written as 0x18: bit 0x08 follows the switch.
    base.readOnly = true;  // the switch decides the state word's flag
    base.borderFlags = 0;
    // Border index 3 goes out as tag 1004 (1001 + 3) even with no border flags set.
    base.borders[3] = {0xFF, 2, 1};
    PlainCell cell;
    cell.text = "t";
    cell.number = 1.5;
    const std::string bytes =
        Stored([&](DocumentArchive& ar) { WriteCellRecord(ar, base, cell, CellDefaults{}); });
    EXPECT_NE(bytes.find(Bytes("F3 03 00 00 04 00 00 00 56 34 12 00")), std::string::npos);
    EXPECT_NE(bytes.find(Bytes("F9 03 00 00 04 00 00 00 18 00 00 00")), std::string::npos);
    EXPECT_NE(bytes.find(Bytes("EC 03 00 00 0C 00 00 00 FF 00 00 00 02 00 00 00 01 00 00 00")),
              std::string::npos);
    EXPECT_EQ(bytes.find(Bytes("ED 03 00 00")), std::string::npos);  // no flags
    // With data type 0 the number 1.5 (F8 3F) is still written as tag 2011, just before the text
    // "t".
    EXPECT_NE(bytes.find(Bytes("DB 07 00 00 08 00 00 00 00 00 00 00 00 00 F8 3F "
                               "DA 07 00 00 02 00 00 00 74 00")),
              std::string::npos);
    DocumentArchive ar = DocumentArchive::ForLoading(bytes);
    CellBase readBase;
    PlainCell readCell;
    ReadCellRecord(ar, readBase, readCell, nullptr);
    EXPECT_EQ(readBase.otherColor, 0x00123456u);
    EXPECT_EQ(readBase.stateWord, 0x18u);
    EXPECT_TRUE(readBase.readOnly);
    EXPECT_EQ(readBase.borders[3], (CellBorder{0xFF, 2, 1}));
    EXPECT_EQ(readCell.text, "t");
    EXPECT_EQ(readCell.number, 1.5);
    // Read-only switched off: the state word loses its flag.
    base.readOnly = false;
    base.stateWord = 0x18;
    const std::string off =
        Stored([&](DocumentArchive& a) { WriteCellRecord(a, base, cell, CellDefaults{}); });
    EXPECT_NE(off.find(Bytes("F9 03 00 00 04 00 00 00 10 00 00 00")), std::string::npos);
}

}  // namespace
}  // namespace tabledoc
