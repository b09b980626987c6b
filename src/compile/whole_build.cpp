/*
 * Runs a started `OfflineBuild` to its end in one of two ways, chosen by its mode. It then copies
 * the build's counts, warning and file into one result. The checked entry runs the delivery check
 * first, so a refusal reads as a play's would.
 */
#include "compile/whole_build.h"

#include "compile/screen_check.h"
#include "core/globals.h"
#include "core/project_document.h"

namespace compile {

OfflineBuild::State PlayAndComplete(OfflineBuild& build, const PlayScreenOnce& playScreenOnce,
                                    std::string& error) {
    if (playScreenOnce) {
        // The play runs with the built screen as the document's current screen. The caller's
        // current screen is put back afterwards, whether or not the play succeeded.
        core::DocumentNode* saved = core::CurrentScreenNode();
        core::ProgramDocument().SetCurrentScreenFromNode(&build.ScreenNode());
        const core::Result<void> played = playScreenOnce(build.ScreenNode());
        core::ProgramDocument().SetCurrentScreenFromNode(saved);
        if (!played.ok()) {
            // After a failed play the build is stopped and the partition still completed before
            // reporting.
            build.Stop();
            build.CompletePartition();
            // Only a message other than `kStoppedMessage` is kept, so a stop ends as Stopped
            // unless `error` already held text.
            if (played.failure().message != kStoppedMessage) error = played.failure().message;
            return error.empty() ? OfflineBuild::State::Stopped : OfflineBuild::State::Failed;
        }
    }
    const auto state = build.CompletePartition();
    error = build.Error();
    return state;
}

WholeBuildResult BuildOfflineFile(core::DocumentNode& screenNode,
                                  std::function<OfflineTarget()> makeTarget, BuildOptions options,
                                  const PlayScreenOnce& playScreenOnce) {
    WholeBuildResult result;
    auto build = OfflineBuild::Start(screenNode, std::move(makeTarget), std::move(options),
                                     result.error);
    // A build that cannot start returns the default Failed state, with whatever `Start` wrote into
    // the error.
    if (!build) return result;
    if (build->Mode() == ModeClass::Partition) {
        result.state = PlayAndComplete(*build, playScreenOnce, result.error);
    } else {
        result.state = build->RunToEnd();
        result.error = build->Error();
    }
    result.sectors = build->Sectors();
    result.programs = build->Programs();
    result.frames = build->Frames();
    result.warning = build->Warning();
    result.file = build->BuiltFile();
    return result;
}

WholeBuildResult CheckAndBuildOfflineFile(core::DocumentNode& screenNode,
                                          std::function<OfflineTarget()> makeTarget,
                                          BuildOptions options,
                                          const PlayScreenOnce& playScreenOnce) {
    if (auto checked = CheckScreen(screenNode, CheckFor::Delivery); !checked.ok()) {
        WholeBuildResult refused;
        refused.error = checked.failure().message;
        return refused;
    }
    return BuildOfflineFile(screenNode, std::move(makeTarget), std::move(options), playScreenOnce);
}

}  // namespace compile
