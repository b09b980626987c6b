/*
 * Checks the length-prefixed value form behind the binary project: each value is a little-endian
 * 32-bit length followed by its bytes. ValueWriter writes texts, shorts, flags and embedded blocks
 * into a device, optionally under a byte limit. ValueReader reads them back from a string, with
 * one failure state that sticks. Two further tests cover the names given to files pulled out of a
 * project: FileNamePart, IsPlainFileName and NumberedNames, which numbers clashing names by
 * prefixing a counter.
 */
#include "core/project_binary_values.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <array>
#include <fstream>

#include "core/project_binary_names.h"

namespace {

using core::binary::ValueReader;
using core::binary::ValueWriter;

// Runs a write into memory and gives back the bytes.
template <class Write>
std::string Written(Write write, uint64_t limit = UINT64_MAX) {
    // The buffer writes into this array, so once the writer is done the bytes can be returned
    // without copying them out of the device.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ValueWriter writer(buffer, limit);
    write(writer);
    return bytes.toStdString();
}

// Builds the length prefix as the reader expects it, least significant byte first: 600 becomes 58
// 02 00 00.
std::string Le32(uint32_t n) {
    return {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
            static_cast<char>(n >> 24)};
}

TEST(BinaryValues, WriterLayouts) {
    EXPECT_EQ(Written([](ValueWriter& w) { w.Text(""); }), std::string(4, '\0'));
    // 9600 is 0x2580, so its two bytes are stored low first as 80 25.
    EXPECT_EQ(Written([](ValueWriter& w) { w.Short(9600); }),
              std::string("\x02\x00\x00\x00\x80\x25", 6));
    // The text is stored in GBK, two bytes per character here, so the length is 6 rather than the
    // 9 UTF-8 bytes.
    EXPECT_EQ(Written([](ValueWriter& w) { w.Text("显示屏"); }),
              std::string("\x06\x00\x00\x00\xCF\xD4\xCA\xBE\xC6\xC1", 10));
    EXPECT_EQ(Written([](ValueWriter& w) { w.Flag(1); }), std::string("\x01\x00\x00\x00\x01", 5));
    // Outside the 16-bit range the file holds the low 16 bits.
    EXPECT_EQ(Written([](ValueWriter& w) { w.Short(115200); }),
              std::string("\x02\x00\x00\x00\x00\xC2", 6));
    // -10 is 0xFFF6 as 16 bits, so it is stored as F6 FF.
    EXPECT_EQ(Written([](ValueWriter& w) { w.Short(-10); }),
              std::string("\x02\x00\x00\x00\xF6\xFF", 6));
}

TEST(BinaryValues, EmbeddedBlockFillerFromSize512On) {
    struct Case {
        size_t size;
        size_t blockAfterSize;
    };
    // A block of 512 bytes or more is followed by 511 zero bytes of filler, and a smaller one by
    // none: 512 gives 512 + 511 = 1023 bytes after the length, while 511 gives 511.
    for (const Case c :
         {Case{0, 0}, Case{511, 511}, Case{512, 1023}, Case{513, 1024}, Case{1024, 1535}}) {
        const std::string content(c.size, 'x');
        const std::string bytes = Written([&](ValueWriter& w) {
            w.EmbeddedBytes(content);
            w.Text("zmw");
        });
        // The 7 is the trailing "zmw" text: a 4-byte length plus 3 bytes.
        ASSERT_EQ(bytes.size(), 4 + c.blockAfterSize + 7) << c.size;
        EXPECT_EQ(bytes.substr(0, 4), Le32(static_cast<uint32_t>(c.size)));

        ValueReader reader(bytes);
        EXPECT_EQ(reader.Embedded(), content);
        std::string next;
        reader.Text(next);
        EXPECT_EQ(next, "zmw") << "the value after the block is read right after the filler";
        EXPECT_TRUE(reader.ok());
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(BinaryValues, EmbeddedFileFromDisk) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.bmp").toStdString();
    const std::string content(700, 'p');
    std::ofstream(path, std::ios::binary) << content;
    const std::string bytes = Written([&](ValueWriter& w) { EXPECT_TRUE(w.EmbeddedFile(path)); });
    // 700 is at least 512, so the block carries the 511 filler bytes after its length and content.
    EXPECT_EQ(bytes.size(), 4 + 700 + 511u);
    EXPECT_EQ(ValueReader(bytes).Embedded(), content);

    // A file that is gone gives an empty block rather than a broken one.
    const std::string missing =
        Written([&](ValueWriter& w) { EXPECT_FALSE(w.EmbeddedFile(path + ".gone")); });
    // The length prefix is still written, as zero, so a reader stays aligned with the values that
    // follow.
    EXPECT_EQ(missing, Le32(0));
}

// A writer given a limit writes whole values only, and from the first value
// that does not fit it writes nothing more, even values that would fit.
TEST(BinaryValues, ALimitedWriterStopsAtTheFirstValueThatDoesNotFit) {
    const std::string end = Le32(3) + "zmw";
    const std::string content(600, 'x');
    const std::string block = Le32(600) + content + std::string(511, '\0');
    const auto write = [&](ValueWriter& w) {
        w.Text("zmw");
        w.EmbeddedBytes(content);
        w.Text("zmw");
    };
    struct Case {
        const char* what;
        uint64_t limit;
        std::string expected;
    };
    // With a 600-byte block this is 7 + (4 + 600 + 511) + 7 = 1129 bytes.
    const uint64_t whole = end.size() + block.size() + end.size();
    const Case cases[] = {
        {"exactly the limit", whole, end + block + end},
        {"the last value one byte over", whole - 1, end + block},
        {"the block over", end.size() + block.size() - 1, end},
        {"nothing fits", 6, ""},
    };
    // Each case puts the limit at a different value's edge. A limit of 6 is one byte short of the
    // first 7-byte text, so nothing at all is written.
    for (const Case& c : cases) {
        bool overflowed = false;
        const std::string bytes = Written(
            [&](ValueWriter& w) {
                write(w);
                overflowed = w.Overflowed();
            },
            c.limit);
        EXPECT_EQ(bytes, c.expected) << c.what;
        // The overflow flag is set exactly when some value was dropped, which is the same as the
        // output being shorter than the whole.
        EXPECT_EQ(overflowed, c.expected.size() != whole) << c.what;
    }

    // A file on disk past the limit is left out without being read.
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.bmp").toStdString();
    std::ofstream(path, std::ios::binary) << std::string(2000, 'p');
    bool overflowed = false;
    // The 2000-byte file cannot fit a 1000-byte limit, so not even its length prefix is written.
    const std::string bytes = Written(
        [&](ValueWriter& w) {
            w.EmbeddedFile(path);
            overflowed = w.Overflowed();
        },
        1000);
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(overflowed);
}

TEST(BinaryValues, ShortsZeroOrSignExtended) {
    const std::string ffff = std::string("\x02\x00\x00\x00\xFF\xFF", 6);
    int32_t value = 0;
    // Short zero-extends the two bytes to 65535, and SignedShort sign-extends the same bytes to
    // -1.
    ValueReader(ffff).Short(value);
    EXPECT_EQ(value, 65535);
    ValueReader(ffff).SignedShort(value);
    EXPECT_EQ(value, -1);
}

TEST(BinaryValues, FlagsAndBytes) {
    const std::string two = std::string("\x01\x00\x00\x00\x02", 5);
    uint8_t flag = 0;
    // Any nonzero byte reads as flag 1, while Byte below keeps the raw value.
    ValueReader(two).Flag(flag);
    EXPECT_EQ(flag, 1);
    uint8_t byte = 0;
    ValueReader(std::string("\x01\x00\x00\x00\x18", 5)).Byte(byte);
    EXPECT_EQ(byte, 24);
}

TEST(BinaryValues, OddLengthsAreConsumedWhole) {
    // A short of 3 bytes and a flag of 0 bytes, then a text: the reader keeps
    // its place.
    const std::string bytes = Le32(3) + "\x34\x12\x99" + Le32(0) + Le32(2) + "ok";
    ValueReader reader(bytes);
    int32_t value = 0;
    uint8_t flag = 7;
    std::string text;
    // Only the first two bytes of the 3-byte short are taken, least significant first, giving
    // 0x1234. The 0x99 is skipped so that the flag's length comes next.
    reader.Short(value);
    // A flag of zero length reads as 0 and overwrites the 7 it started with.
    reader.Flag(flag);
    reader.Text(text);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(text, "ok");
}

TEST(BinaryValues, BlocksTakeWhatThereIsAndZeroTheRest) {
    struct Case {
        const char* what;
        std::string bytes;
        std::array<uint8_t, 4> expected;
        bool ok;
    };
    // Only as many bytes as both the value and the array hold are copied, and the rest of the
    // array is set to zero. A missing or cut length clears the array and sets the failure.
    const Case cases[] = {
        {"whole block", Le32(4) + "\x01\x02\x03\x04", {1, 2, 3, 4}, true},
        {"short block", Le32(2) + "\x01\x02", {1, 2, 0, 0}, true},
        {"longer block", Le32(6) + "\x01\x02\x03\x04\x05\x06", {1, 2, 3, 4}, true},
        // Nothing to copy: the view may have no bytes behind it at all.
        {"empty block", Le32(0), {0, 0, 0, 0}, true},
        {"no bytes left", "", {0, 0, 0, 0}, false},
        {"length cut", std::string("\x04\x00", 2), {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        ValueReader reader(c.bytes);
        std::array<uint8_t, 4> block{9, 9, 9, 9};
        reader.Block(block);
        EXPECT_EQ(block, c.expected) << c.what;
        EXPECT_EQ(reader.ok(), c.ok) << c.what;
    }
}

TEST(BinaryValues, TextStopsAtFirstZeroByte) {
    std::string text;
    // The value is still consumed whole, all 5 bytes, even though the text ends at the zero byte.
    ValueReader(Le32(5) + std::string("ab\0cd", 5)).Text(text);
    EXPECT_EQ(text, "ab");
}

TEST(BinaryValues, LengthsCheckedBeforeReading) {
    struct Case {
        const char* what;
        std::string bytes;
        // Selects which reader call the case exercises.
        int kind;  // 0 text, 1 short, 2 embedded
    };
    const Case cases[] = {
        {"text of 512 bytes", Le32(512) + std::string(512, 'a'), 0},
        {"short of 513 bytes", Le32(513) + std::string(513, 'a'), 1},
        {"length cut", std::string("\x05\x00", 2), 0},
        {"value longer than the file", Le32(10) + "abc", 0},
        {"huge value", Le32(0xFFFFFFFF), 1},
        {"embedded longer than the file", Le32(0x7FFFFFFF) + "abc", 2},
        {"embedded filler missing", Le32(512) + std::string(512, 'a') + std::string(510, '\0'), 2},
    };
    for (const Case& c : cases) {
        ValueReader reader(c.bytes);
        std::string text;
        int32_t value = 0;
        if (c.kind == 0) reader.Text(text);
        if (c.kind == 1) reader.Short(value);
        if (c.kind == 2) {
            // A failed embedded read gives an empty result instead of part of the bytes.
            EXPECT_TRUE(reader.Embedded().empty()) << c.what;
        }
        EXPECT_FALSE(reader.ok()) << c.what;
        // The failure sticks.
        reader.Text(text);
        EXPECT_FALSE(reader.ok()) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
    }
    // 511 bytes is the longest text.
    std::string text;
    const std::string bytes = Le32(511) + std::string(511, 'a');
    ValueReader longest(bytes);
    longest.Text(text);
    EXPECT_TRUE(longest.ok());
    EXPECT_EQ(text.size(), 511u);
}

TEST(BinaryNames, FileNamePartAndPlainNames) {
    // Both backslash and slash count as separators, so a Windows path and a POSIX path each reduce
    // to the part after the last one.
    EXPECT_EQ(core::binary::FileNamePart("D:\\pic\\a.bmp"), "a.bmp");
    EXPECT_EQ(core::binary::FileNamePart("/home/u/b.gif"), "b.gif");
    EXPECT_EQ(core::binary::FileNamePart("c.biaog"), "c.biaog");
    EXPECT_EQ(core::binary::FileNamePart("..\\..\\x"), "x");
    // A name is rejected if it is empty, "." or "..", contains a separator or contains a zero
    // byte. Names that only start or end with dots, such as "1.." or "..a", pass.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/etc"})
        EXPECT_FALSE(core::binary::IsPlainFileName(bad)) << bad;
    EXPECT_FALSE(core::binary::IsPlainFileName(std::string_view("a\0b", 3)));
    for (const char* good : {"a.bmp", "1..", "图片.jpg", "..a"})
        EXPECT_TRUE(core::binary::IsPlainFileName(good)) << good;
}

TEST(BinaryNames, NumberedNamesSkipTakenOnes) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // 1a.bmp exists on disk, so the first name given for a.bmp has to skip the number 1.
    std::ofstream(folder / "1a.bmp") << "x";
    // A dangling link counts as taken, so nothing is written through it.
    std::filesystem::create_symlink(folder / "nowhere", folder / "3a.bmp");
    core::binary::NumberedNames names(folder);
    EXPECT_EQ(names.Next("a.bmp"), folder / "2a.bmp");
    EXPECT_EQ(names.Next("a.bmp"), folder / "4a.bmp");
    // A name given is taken even before anything is written there: "1" +
    // "2a.bmp" does not meet the "12a.bmp" given before it.
    for (int k = 5; k <= 12; ++k)
        EXPECT_EQ(names.Next("a.bmp"), folder / (std::to_string(k) + "a.bmp"));
    // Numbering for "2a.bmp" starts at 1. "12a.bmp" was already given for a.bmp, so 1 is skipped
    // and 2 gives "22a.bmp".
    EXPECT_EQ(names.Next("2a.bmp"), folder / "22a.bmp");
    // Each base name has its own counter, so b.bmp starts again at 1.
    EXPECT_EQ(names.Next("b.bmp"), folder / "1b.bmp");
}

// The files of a project that share a name cost one look at each number,
// however many there are: naming them grows with their count, not its square.
TEST(BinaryNames, NamingManyFilesOfOneNameLooksAtEachNumberOnce) {
    const struct {
        const char* what;
        int taken;  // files "1a.bmp" .. already there
        int named;
    } cases[] = {{"an empty folder", 0, 2000}, {"a folder of earlier reads", 3000, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t looks = 0;
        // This constructor takes the check for whether a path is taken, so the test can count the
        // checks instead of touching a disk. A name counts as taken when its leading number is at
        // most c.taken.
        core::binary::NumberedNames names("f", [&](const std::filesystem::path& path) {
            ++looks;
            const std::string name = path.filename().string();
            return std::stoi(name) <= c.taken;
        });
        for (int k = 1; k <= c.named; ++k)
            EXPECT_EQ(names.Next("a.bmp"),
                      std::filesystem::path("f") / (std::to_string(c.taken + k) + "a.bmp"));
        // The counter resumes after the last number it gave instead of starting again at 1. With
        // 3000 taken and 2000 named, that is 5000 checks.
        EXPECT_EQ(looks, c.taken + c.named);
    }
}

}  // namespace
