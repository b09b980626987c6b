// A hook a test installs is put back as it was when the test's scope ends,
// also when a failed assertion returns from the test early.
#include "../support/scoped_hook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/globals.h"
#include "core/project_xml_file.h"

namespace {

// Stands for a test body whose ASSERT fails after it installed the hook.
template <typename Slot, typename Value>
void InstallThenFailEarly(Slot& slot, Value value, bool& reached) {
    const testsupport::ScopedHook hook(slot, std::move(value));
    reached = static_cast<bool>(slot);
    if (reached) return;  // what a failed ASSERT does
    FAIL() << "the hook was not installed";
}

TEST(ScopedHook, PutsBackAnEmptyHookAfterAnEarlyReturn) {
    std::string seen;
    bool installed = false;
    InstallThenFailEarly(
        core::LoadProjectFileHook, [&seen](const std::string& path) { seen = path; }, installed);
    EXPECT_TRUE(installed);
    EXPECT_FALSE(core::LoadProjectFileHook) << "left pointing at a finished scope's locals";

    InstallThenFailEarly(
        core::ProjectHooks().panelUpdate, [&](core::DocumentNode&) {}, installed);
    EXPECT_TRUE(installed);
    EXPECT_FALSE(core::ProjectHooks().panelUpdate);
}

TEST(ScopedHook, PutsBackTheHookThatWasInstalledBefore) {
    int outerSaves = 0;
    int innerSaves = 0;
    const testsupport::ScopedHook outer(core::SaveProjectHook, [&] { ++outerSaves; });
    {
        const testsupport::ScopedHook inner(core::SaveProjectHook, [&] { ++innerSaves; });
        core::SaveProjectHook();
    }
    ASSERT_TRUE(core::SaveProjectHook);
    core::SaveProjectHook();
    EXPECT_EQ(innerSaves, 1);
    EXPECT_EQ(outerSaves, 1);
}

TEST(ScopedHook, KeepingTheCurrentValueUndoesWhatTheCodeUnderTestInstalls) {
    {
        const testsupport::ScopedHook<std::function<void()>> kept(core::SaveProjectHook);
        core::SaveProjectHook = [] {};
    }
    EXPECT_FALSE(core::SaveProjectHook);
}

}  // namespace
