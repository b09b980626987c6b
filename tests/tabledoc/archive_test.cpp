// The storing archive: values in little-endian order, size fields filled in
// after what they count, entries taken back, and a buffer that grows.
#include "tabledoc/archive.h"

#include <gtest/gtest.h>

#include <string>

#include "test_bytes.h"

namespace tabledoc {
namespace {

using test::Bytes;
using test::Hex;

TEST(StoringArchiveTest, ValuesSizeFieldsAndTakingBack) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    ar.WriteU8(0x01);
    ar.WriteU16(0x0302);
    const size_t sizeField = ar.WriteU32Later();
    ar.WriteI32(-2);
    ar.WriteU64(0x0B0A090807060504ull);
    ar.WriteDouble(1.0);
    ar.FillU32(sizeField, 0xDDCCBBAA);
    const size_t kept = ar.Position();
    ar.WriteBytes("dropped");
    ar.DropFrom(kept);
    ar.WriteBytes("ok");
    EXPECT_EQ(Hex(ar.Written()), Hex(Bytes("01 0203 AABBCCDD FEFFFFFF 0405060708090A0B "
                                           "000000000000F03F 6F6B")));
    EXPECT_EQ(ar.Position(), ar.Written().size());
    // A size field must lie inside what is written.
    EXPECT_THROW(ar.FillU32(ar.Position() - 2, 0), std::logic_error);
}

TEST(StoringArchiveTest, LongDocumentsGrowAndAreTakenWhole) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    std::string expected;
    for (uint32_t i = 0; i < 100000; ++i) {
        ar.WriteU32(i);
        expected += test::U32(i);
        if (i % 1000 == 0) {
            const std::string text(i % 7000, 'x');
            ar.WriteBytes(text);
            expected += text;
        }
    }
    EXPECT_EQ(ar.Written(), expected);
    EXPECT_EQ(ar.TakeWritten(), expected);
}

}  // namespace
}  // namespace tabledoc
