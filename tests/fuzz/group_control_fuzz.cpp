// Group control driven by any order of button presses, timer ticks, window
// closes and transfer ends, over screens of any modes, the transfers' results
// taken from the input. Properties: the sync and the group send never run
// together and the flags the other parts read say which runs; the sync serves
// only desktop-mode screens, a stop between two of them; a group send starts
// one transfer at a time, only for offline screens, and a finished one holds
// exactly one record per screen in order, each done only when its transfer
// ended done, with a summary that counts them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "fuzz_check.h"
#include "link/group_control.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;

const char* const kModes[] = {
    "脱机+单色", "脱机+双色", "同步+单色(桌面)", "同步+双色(桌面)", "同步+单色", "同步+双色",
    "",          "脱机"};
const char* const kIntervals[] = {"", "1000", "0", "-3", "abc", " 25 ", "2147483648", "1"};
const TransferEnd kEnds[] = {TransferEnd::Running, TransferEnd::Done, TransferEnd::Failed,
                             TransferEnd::Stopped};

// The program's side of the hooks, with what the group may and may not do.
struct Program {
    explicit Program(scriptedcard::Script& s) : script(s) {}
    scriptedcard::Script& script;
    std::vector<GroupScreen> screens;
    bool syncRunning = false;          // as the group last said
    std::optional<int> lastServed;     // the sync's last serve, until its stop
    std::optional<int> transfer;       // the screen whose transfer runs
    std::optional<TransferEnd> ended;  // how it ended, once it did
    int generation = 0;                // a new group send or a close starts another
    int transferGeneration = -1;
    // What each screen of the current group send came to, as the program saw it.
    std::vector<std::optional<SendOutcome>> outcomes;

    TransferEnd NextEnd() { return kEnds[script.Byte() % 4]; }

    GroupHooks Hooks() {
        GroupHooks hooks;
        hooks.serveFrame = [this](int screen) {
            Check(syncRunning && screen >= 0 && screen < static_cast<int>(screens.size()));
            Check(IsGroupSyncScreen(screens[static_cast<size_t>(screen)].mode));
            Check(!lastServed);  // a stop ran since the last serve
            lastServed = screen;
            return script.Byte() % 2 ? std::string("通讯超时") : std::string();
        };
        hooks.stop = [this] {
            Check(syncRunning);
            lastServed.reset();
        };
        hooks.startSend = [this](int screen) {
            Check(screen >= 0 && screen < static_cast<int>(screens.size()));
            Check(IsGroupSendScreen(screens[static_cast<size_t>(screen)].mode));
            // One transfer at a time within one group send.
            if (transfer && !ended) {
                Check(transferGeneration != generation);
                outcomes[static_cast<size_t>(screen)] = SendOutcome::Failed;
                return TransferResult{TransferEnd::Failed, "busy", 0, 0, {}};
            }
            const TransferEnd end = NextEnd();
            if (end == TransferEnd::Running) {
                transfer = screen;
                ended.reset();
                transferGeneration = generation;
            }
            outcomes[static_cast<size_t>(screen)] = end == TransferEnd::Running ? std::nullopt
                                                    : end == TransferEnd::Done
                                                        ? std::optional(SendOutcome::Done)
                                                        : std::optional(SendOutcome::Failed);
            return TransferResult{end, end == TransferEnd::Failed ? "failed" : "", 0, 0, {}};
        };
        hooks.result = [this] {
            if (!transfer || !ended) return TransferResult{TransferEnd::Running, "", 0, 0, {}};
            return TransferResult{*ended, "", 0, 0, {}};
        };
        return hooks;
    }

    // The running transfer ends now.
    void EndTransfer() {
        if (!transfer || ended) return;
        TransferEnd end = NextEnd();
        if (end == TransferEnd::Running) end = TransferEnd::Done;
        ended = end;
        if (transferGeneration == generation)
            outcomes[static_cast<size_t>(*transfer)] =
                end == TransferEnd::Done ? SendOutcome::Done : SendOutcome::Failed;
    }
};

void CheckFlags(const GroupControl& group) {
    Check(!(group.SyncRunning() && group.SendRunning()));
    Check(core::GroupSyncActive.load() == (group.SyncRunning() ? 1 : 0));
    Check(core::GroupSendActive.load() == (group.SendRunning() ? 1 : 0));
}

// A group send that ended by itself: one record per screen, in order.
void CheckFinishedSend(const GroupControl& group, const Program& program) {
    const auto& records = group.SendRecords();
    Check(records.size() == program.screens.size());
    int done = 0;
    int failed = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        Check(records[i].screen == static_cast<int>(i));
        const bool sends = IsGroupSendScreen(program.screens[i].mode);
        const SendOutcome expected =
            sends ? program.outcomes[i].value_or(SendOutcome::Failed) : SendOutcome::Skipped;
        Check(sends == program.outcomes[i].has_value());
        Check(records[i].outcome == expected);
        done += expected == SendOutcome::Done;
        failed += expected == SendOutcome::Failed;
    }
    Check(group.Status() == GroupSendSummary(records));
    Check(group.Status() == std::string(kSendEndedStatus) + std::to_string(done) +
                                kSendEndedFailed + std::to_string(failed) + "个");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    scriptedcard::Script script(data, size);
    Program program(script);
    const size_t count = script.Byte() % 7;
    for (size_t i = 0; i < count; ++i)
        program.screens.push_back({"屏" + std::to_string(i), kModes[script.Byte() % 8]});
    core::GroupSyncActive = 0;
    core::GroupSendActive = 0;
    GroupControl group(program.Hooks());
    group.SetScreens(program.screens);
    // Serve and stop take turns, across a stop and a new start too (the
    // window keeps its phase).
    bool stopDue = false;
    for (int steps = 0; !script.Empty() && steps < 400; ++steps) {
        const bool wasSending = group.SendRunning();
        program.syncRunning = group.SyncRunning();
        switch (script.Byte() % 7) {
            case 0: {  // 多屏同步 pressed while idle
                if (group.SyncRunning()) break;
                const bool refused = group.SendRunning();
                const GroupStart start = group.StartSync(kIntervals[script.Byte() % 8]);
                if (refused) Check(!start.started && start.message == kSendRunningRefusal);
                break;
            }
            case 1:  // 停止同步 pressed
                group.StopSync();
                break;
            case 2: {  // the sync's timer
                program.syncRunning = group.SyncRunning();
                const SyncTick tick = group.SyncTimerTick();
                if (!program.syncRunning || program.screens.empty()) {
                    Check(!tick.serve && tick.screen == -1);
                    break;
                }
                // Serve and stop take turns.
                Check(tick.serve != stopDue);
                stopDue = tick.serve;
                if (tick.screen >= 0) Check(tick.serve && program.lastServed == tick.screen);
                break;
            }
            case 3: {  // 脱机群发 pressed
                const bool idle = !group.SendRunning() && !group.SyncRunning();
                if (idle && !program.screens.empty()) {
                    ++program.generation;
                    program.outcomes.assign(program.screens.size(), std::nullopt);
                }
                const GroupStart start = group.StartSend();
                if (group.SyncRunning())
                    Check(!start.started && start.message == kSyncRunningRefusal);
                if (idle && !program.screens.empty()) Check(start.started && group.SendRunning());
                break;
            }
            case 4: {  // the send's timer
                const bool goesOn = group.SendTimerTick();
                Check(goesOn == group.SendRunning());
                if (wasSending && !group.SendRunning()) CheckFinishedSend(group, program);
                break;
            }
            case 5:  // the window closed
                group.Close();
                ++program.generation;
                break;
            default:  // the running transfer ends
                program.EndTransfer();
                break;
        }
        CheckFlags(group);
    }
    return 0;
}
