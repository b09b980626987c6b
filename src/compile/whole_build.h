#pragma once
// The whole offline file of a screen in one call, as the U盘 command and
// `probe compile` build it: every program in the program modes; in the
// arbitrary-partition modes the screen played once through `playScreenOnce`
// (each composed frame goes through EncodeScreenFrame, which appends it),
// then the completion. A failure leaves no file at `path`.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "compile/offline_build.h"

namespace compile {

// Plays every program of the screen once, composing each frame into the
// screen's bitmap and calling EncodeScreenFrame for it.
using PlayScreenOnce = std::function<core::Result<void>(core::DocumentNode& screenNode)>;

struct WholeBuildResult {
    OfflineBuild::State state = OfflineBuild::State::Failed;
    std::string error;    // the message to show; empty when done
    std::string warning;  // what a build that is done still has to say about its file
    uint32_t sectors = 0;
    int programs = 0;
    int frames = 0;
    // Once done: the file built, held open (OfflineBuild::BuiltFile).
    std::shared_ptr<const platform::ReadOnlyFile> file;
};

WholeBuildResult BuildOfflineFile(core::DocumentNode& screenNode,
                                  std::function<OfflineTarget()> makeTarget, BuildOptions options,
                                  const PlayScreenOnce& playScreenOnce);

// The screen checked as every path checks it first (CheckScreen for a
// delivery), so that the build says what a play of the same screen says; then
// BuildOfflineFile. What the probe's builds run, with the program's renderers.
WholeBuildResult CheckAndBuildOfflineFile(core::DocumentNode& screenNode,
                                          std::function<OfflineTarget()> makeTarget,
                                          BuildOptions options,
                                          const PlayScreenOnce& playScreenOnce);

// Runs the arbitrary-partition half of a started build: plays the screen
// once, then completes the file. `error` gets the message to show.
OfflineBuild::State PlayAndComplete(OfflineBuild& build, const PlayScreenOnce& playScreenOnce,
                                    std::string& error);

}  // namespace compile
