// The file name of a new table document and the frame-file stem of an
// animation item.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <variant>
#include <vector>

#include "core/animation_stem.h"
#include "core/table_file_name.h"
#include "platform/app_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test points AppDir at its own empty temporary folder, so the "rtf" folder is made there.
// TearDown clears the override with an empty path.
class TableFileName : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetAppDirForTesting(root());
    }
    void TearDown() override { platform::SetAppDirForTesting({}); }
    fs::path root() const { return dir_.path().toStdString(); }

    // Gives the numbers in turn.
    static core::RandomSource Script(std::vector<uint32_t> numbers) {
        // The lambda owns a copy of the numbers and its position. Drawing more numbers than given
        // makes at() throw, and the test fails instead of reading past the end.
        return [numbers, next = size_t{0}]() mutable { return numbers.at(next++); };
    }

    // The name drawn, failing the test when none was found.
    static std::string Name(core::Result<std::string> drawn) {
        // A failed draw records a non-fatal failure and yields an empty name, so the test goes on
        // to report its other checks.
        if (!drawn.ok()) {
            ADD_FAILURE() << drawn.failure().message;
            return {};
        }
        return std::move(drawn).value();
    }

    QTemporaryDir dir_;
};

TEST_F(TableFileName, CreatesTheFolderAndNamesTheNumber) {
    ASSERT_FALSE(fs::exists(root() / "rtf"));
    const std::string name = Name(core::NewTableFileName(Script({42})));
    EXPECT_TRUE(fs::is_directory(root() / "rtf"));
    EXPECT_EQ(fs::path(name), root() / "rtf" / "42.biaog");
    EXPECT_FALSE(fs::exists(name));  // the table editor writes it later
}

TEST_F(TableFileName, NeverNamesAnExistingFile) {
    fs::create_directories(root() / "rtf");
    for (const char* taken : {"5.biaog", "17.biaog"}) std::ofstream(root() / "rtf" / taken) << "x";
    // 5 and 17 exist. The second 5 shows that a repeated draw is tested again, and 99 is the first
    // free name.
    const std::string name = Name(core::NewTableFileName(Script({5, 17, 5, 99})));
    EXPECT_EQ(fs::path(name).filename(), "99.biaog");
}

TEST_F(TableFileName, NumberStaysBelowTheLimitWithoutLeadingZeros) {
    // A draw past the limit wraps: limit + 7 names 7, and 0 names "0" with no padding.
    EXPECT_EQ(
        fs::path(Name(core::NewTableFileName(Script({core::kTableNumberLimit + 7})))).filename(),
        "7.biaog");
    EXPECT_EQ(fs::path(Name(core::NewTableFileName(Script({0})))).filename(), "0.biaog");
    EXPECT_EQ(fs::path(Name(core::NewTableFileName(Script({99999999})))).filename(),
              "99999999.biaog");
}

TEST_F(TableFileName, DefaultSourceGivesFreshNames) {
    const fs::path first = Name(core::NewTableFileName());
    // Writing the first file takes its name, so the second call must draw another.
    std::ofstream(first) << "x";
    const fs::path second = Name(core::NewTableFileName());
    EXPECT_NE(first, second);
    EXPECT_EQ(second.extension(), ".biaog");
    EXPECT_EQ(second.parent_path(), root() / "rtf");
}

TEST_F(TableFileName, TextFilesShareTheRuleWithTheirOwnExtension) {
    fs::create_directories(root() / "rtf");
    std::ofstream(root() / "rtf" / "5.rtf") << "x";
    EXPECT_EQ(fs::path(Name(core::NewTableFileName(Script({5})))).filename(), "5.biaog")
        << "only names with the same extension are taken";
    // The same rule works for another extension: 5.rtf exists, so drawing 5 then 6 names 6.rtf.
    EXPECT_EQ(fs::path(Name(core::NewWorkFilePath(".rtf", Script({5, 6})))).filename(), "6.rtf");
}

TEST_F(TableFileName, GivesUpWhenEveryNameDrawnExists) {
    fs::create_directories(root() / "rtf");
    std::ofstream(root() / "rtf" / "3.biaog") << "x";
    int draws = 0;
    // The source always gives 3, which is taken. This counts how many draws happen before it gives
    // up; the failure names the folder.
    const auto drawn = core::NewTableFileName([&draws] {
        ++draws;
        return uint32_t{3};
    });
    ASSERT_FALSE(drawn.ok());
    EXPECT_EQ(draws, core::kMaxFileNameDraws);
    EXPECT_NE(drawn.failure().message.find((root() / "rtf").string()), std::string::npos);
}

TEST(AnimationStem, TimeAndPositionJoinedByDashes) {
    // Two-digit year, month, day, hour, minute and second, then the position unpadded: 12 stays
    // "12".
    const QDateTime at(QDate(2012, 5, 17), QTime(9, 30, 5));
    EXPECT_EQ(core::AnimationStem(at, 0), "12-05-17-09-30-05-0");
    EXPECT_EQ(core::AnimationStem(at, 1), "12-05-17-09-30-05-1");
    EXPECT_EQ(core::AnimationStem(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)), 12),
              "09-12-31-23-59-59-12");
}

}  // namespace
