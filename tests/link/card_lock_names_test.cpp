// The card's lock taken directly under a card's names: a name both kept and
// former is one lock, taken once (a second lock of the same file in the same
// transfer would find the card busy with itself), and a former name's record
// is never made.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// A 群发 reaches every card: a transfer to one card holds the 群发's record,
// when there, shared with the transfers to other cards, and a 群发 holds every
// card's record; neither ever removes the other's, which is as true for the
// other cards.
TEST(CardLockNames, EachReachHoldsTheOthersRecordsAndLeavesThemInPlace) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.filePath("run").toStdString();
    const CardNames everyCard{{kEveryCard}, {}};
    const CardNames one{{"02:AB:CD:EF:00:77"}, {}};
    const CardNames two{{"02:AB:CD:EF:00:78"}, {}};
    const auto names = [](const CardLock& lock) {
        std::vector<std::pair<std::string, CardNames::Use>> held;
        for (const auto& file : lock.Files()) held.emplace_back(file.name, file.use);
        return held;
    };
    // What a killed 群发 left.
    ASSERT_TRUE(CardLock::Take(folder, everyCard).ok());
    ASSERT_TRUE(std::filesystem::exists(ReplyRecordFile(folder, kEveryCard)));

    {
        auto first = CardLock::Take(folder, one);
        ASSERT_TRUE(first.ok()) << first.failure().message;
        EXPECT_EQ(names(first.value()),
                  (std::vector<std::pair<std::string, CardNames::Use>>{
                      {ReplyRecordName(one.First()), CardNames::Use::Kept},
                      {ReplyRecordName(kEveryCard), CardNames::Use::Covered}}));
        auto second = CardLock::Take(folder, two);
        ASSERT_TRUE(second.ok()) << second.failure().message;
        const auto refused = CardLock::Take(folder, everyCard);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failure().message, CardBusy(kEveryCard));
        EXPECT_TRUE(first.value().RemoveFiles());
        EXPECT_FALSE(std::filesystem::exists(ReplyRecordFile(folder, one.First())));
        EXPECT_TRUE(std::filesystem::exists(ReplyRecordFile(folder, kEveryCard)));
    }

    // Card two's record is there, card one's is not.
    auto group = CardLock::Take(folder, everyCard);
    ASSERT_TRUE(group.ok()) << group.failure().message;
    EXPECT_EQ(names(group.value()), (std::vector<std::pair<std::string, CardNames::Use>>{
                                        {ReplyRecordName(kEveryCard), CardNames::Use::Kept},
                                        {ReplyRecordName(two.First()), CardNames::Use::Covered}}));
    const auto busy = CardLock::Take(folder, one);
    ASSERT_FALSE(busy.ok());
    EXPECT_EQ(busy.failure().message, CardBusyWithGroupSend(one.First()));
    EXPECT_TRUE(group.value().RemoveFiles());
    EXPECT_FALSE(std::filesystem::exists(ReplyRecordFile(folder, kEveryCard)));
    EXPECT_TRUE(std::filesystem::exists(ReplyRecordFile(folder, two.First())));
    EXPECT_FALSE(std::filesystem::exists(ReplyRecordFile(folder, one.First())))
        << "a refused transfer leaves no record it made";
}

}  // namespace
}  // namespace cardlink
