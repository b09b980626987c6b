// A hook a test installs is put back as it was when the test's scope ends,
// also when a failed assertion returns from the test early.
#include "../support/scoped_hook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/globals.h"
#include "core/project_document.h"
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
    core::ProjectFileHooks& hooks = core::ProgramDocument().Hooks();
    InstallThenFailEarly(
        hooks.screenRead, [&seen](const core::Scrn& screen) { seen = screen.Name; }, installed);
    EXPECT_TRUE(installed);
    EXPECT_FALSE(hooks.screenRead) << "left pointing at a finished scope's locals";

    InstallThenFailEarly(hooks.panelUpdate, [&](core::DocumentNode&) {}, installed);
    EXPECT_TRUE(installed);
    EXPECT_FALSE(hooks.panelUpdate);
}

TEST(ScopedHook, PutsBackTheHookThatWasInstalledBefore) {
    int outerSaves = 0;
    int innerSaves = 0;
    core::Scrn screen;
    auto& slot = core::ProgramDocument().Hooks().screenRead;
    const testsupport::ScopedHook outer(slot, [&](const core::Scrn&) { ++outerSaves; });
    {
        const testsupport::ScopedHook inner(slot, [&](const core::Scrn&) { ++innerSaves; });
        slot(screen);
    }
    ASSERT_TRUE(slot);
    slot(screen);
    EXPECT_EQ(innerSaves, 1);
    EXPECT_EQ(outerSaves, 1);
}

TEST(ScopedHook, KeepingTheCurrentValueUndoesWhatTheCodeUnderTestInstalls) {
    {
        auto& slot = core::ProgramDocument().Hooks().screenRead;
        const testsupport::ScopedHook<std::function<void(const core::Scrn&)>> kept(slot);
        slot = [](const core::Scrn&) {};
    }
    EXPECT_FALSE(core::ProgramDocument().Hooks().screenRead);
}

}  // namespace
