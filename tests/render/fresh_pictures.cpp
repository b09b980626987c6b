// Many render tests draw records of their own (not in any document) through
// the entry points that use the program document's pictures. Each test starts
// with that store empty, so a record that happens to sit where an earlier
// test's record sat never sees that record's picture.
#include <gtest/gtest.h>

#include "core/project_document.h"

namespace {

class FreshPictures : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        core::ProgramDocument().Pictures().Clear();
    }
};

[[maybe_unused]] const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPictures);
    return true;
}();

}  // namespace
