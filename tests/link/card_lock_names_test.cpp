// The card's lock taken directly under a card's names: a name both kept and
// former is one lock, taken once (a second lock of the same file in the same
// transfer would find the card busy with itself), and a former name's record
// is never made.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "link/card_lock.h"
#include "link/reply_record.h"

namespace cardlink {
namespace {

TEST(CardLockNames, EachNameIsLockedOnceAndAFormerNamesRecordIsNeverMade) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.filePath("run").toStdString();
    const CardNames names{{"02:AB:CD:EF:00:77", "127.0.0.1:8453"},
                          {"02:AB:CD:EF:00:77", "02abcdef0077"}};
    auto lock = CardLock::Take(folder, names);
    ASSERT_TRUE(lock.ok()) << lock.failure().message;
    ASSERT_EQ(lock.value().Files().size(), 2u);
    EXPECT_EQ(lock.value().Files()[0].use, CardNames::Use::Kept);
    EXPECT_FALSE(std::filesystem::exists(ReplyRecordFile(folder, "02abcdef0077")));

    const auto second = CardLock::Take(folder, CardNames{{"127.0.0.1:8453"}, {}});
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.failure().message, CardBusy("127.0.0.1:8453"));
}

}  // namespace
}  // namespace cardlink
