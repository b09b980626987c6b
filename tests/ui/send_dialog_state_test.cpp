// The send dialog's state through the sequences the send command goes
// through: the build and the transfer overlap, a close asked while the
// transfer still owes its report waits for it, 停止 inside a tick is kept for
// the tick's end, and a move that cannot happen leaves the state as it was.
#include "ui/send_dialog_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = ui::SendDialogState;
using Event = State::Event;
using Life = State::Life;
using Build = State::Build;
using Report = State::Report;

// One row of a sequence: the event handed to Move, whether Move must accept it, and the life,
// build and report parts expected afterwards. A refused row repeats the previous row's three
// parts, because a refusal must leave the state untouched.
struct Step {
    Event event;
    bool moves;  // false: the move is refused
    Life life;
    Build build;
    Report report;
};

// A named run of steps fed in order to one fresh State. The name starts every failure message, so
// a broken row can be found in the table.
struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

// In the 停止-inside-a-tick run, StopAsked during Ticking gives StopAskedInTick. A second TickBegan
// and an early BuildEnded are then both refused. TickEnded turns it into StopAsked, and only after
// that does BuildEnded return the build to Idle.
TEST(SendDialogState, TheSequencesOfASendMoveThroughTheirStates) {
    const Sequence sequences[] = {
        {"a program send whose build ticks while the transfer waits, then ends",
         {{Event::SendReplaced, true, Life::Closed, Build::Idle, Report::None},
          {Event::SendOpened, true, Life::Sending, Build::Idle, Report::None},
          {Event::TransferStarted, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::TickBegan, true, Life::Sending, Build::Ticking, Report::Pending},
          {Event::TickEnded, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::BuildEnded, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::ReportEnded, true, Life::Sending, Build::Idle, Report::None},
          {Event::SendClosed, true, Life::Closed, Build::Idle, Report::None}}},
        {"停止 inside a tick: the tick ends first and the build ends as asked",
         {{Event::SendOpened, true, Life::Sending, Build::Idle, Report::None},
          {Event::TransferStarted, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::TickBegan, true, Life::Sending, Build::Ticking, Report::Pending},
          {Event::StopAsked, true, Life::Sending, Build::StopAskedInTick, Report::Pending},
          {Event::TickBegan, false, Life::Sending, Build::StopAskedInTick, Report::Pending},
          {Event::BuildEnded, false, Life::Sending, Build::StopAskedInTick, Report::Pending},
          {Event::TickEnded, true, Life::Sending, Build::StopAsked, Report::Pending},
          {Event::BuildEnded, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::ReportEnded, true, Life::Sending, Build::Idle, Report::None},
          {Event::SendClosed, true, Life::Closed, Build::Idle, Report::None}}},
        {"停止 between ticks ends the build at once",
         {{Event::SendOpened, true, Life::Sending, Build::Idle, Report::None},
          {Event::StopAsked, true, Life::Sending, Build::StopAsked, Report::None},
          {Event::StopAsked, true, Life::Sending, Build::StopAsked, Report::None},
          {Event::BuildEnded, true, Life::Sending, Build::Idle, Report::None}}},
        {"a U盘 export whose build finishes starts no transfer",
         {{Event::ExportOpened, true, Life::Exporting, Build::Idle, Report::None},
          {Event::TickBegan, true, Life::Exporting, Build::Ticking, Report::None},
          {Event::TickEnded, true, Life::Exporting, Build::Idle, Report::None},
          {Event::BuildEnded, true, Life::Exporting, Build::Idle, Report::None},
          {Event::SendClosed, true, Life::Closed, Build::Idle, Report::None}}},
        {"a build that fails by itself closes the dialog only after the report",
         {{Event::SendOpened, true, Life::Sending, Build::Idle, Report::None},
          {Event::TransferStarted, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::BuildEnded, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::CloseAsked, true, Life::Sending, Build::Idle, Report::CloseAfterReport},
          {Event::CloseAsked, true, Life::Sending, Build::Idle, Report::CloseAfterReport},
          {Event::ReportEnded, true, Life::Sending, Build::Idle, Report::None},
          {Event::ReportEnded, false, Life::Sending, Build::Idle, Report::None}}},
        {"a new send drops the old one's opening and its owed report when it starts none",
         {{Event::SendOpened, true, Life::Sending, Build::Idle, Report::None},
          {Event::TransferStarted, true, Life::Sending, Build::Idle, Report::Pending},
          {Event::SendReplaced, true, Life::Closed, Build::Idle, Report::Pending},
          {Event::ExportOpened, true, Life::Exporting, Build::Idle, Report::Pending},
          {Event::ReportDropped, true, Life::Exporting, Build::Idle, Report::None}}},
        {"moves that cannot happen from a closed, idle dialog",
         {{Event::SendClosed, false, Life::Closed, Build::Idle, Report::None},
          {Event::TickEnded, false, Life::Closed, Build::Idle, Report::None},
          {Event::CloseAsked, false, Life::Closed, Build::Idle, Report::None},
          {Event::ReportEnded, false, Life::Closed, Build::Idle, Report::None},
          {Event::SendOpened, true, Life::Sending, Build::Idle, Report::None},
          {Event::SendOpened, false, Life::Sending, Build::Idle, Report::None},
          {Event::ExportOpened, false, Life::Sending, Build::Idle, Report::None}}},
    };
    // Each sequence starts from a default-constructed State, which the first rows show is Closed,
    // Idle and None. No sequence depends on where another one ended.
    for (const Sequence& sequence : sequences) {
        State state;
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            // The copy is taken before Move so that a refused move can be compared against all
            // three parts at once. This needs State to be copyable and to support ==.
            const State before = state;
            const auto moved = state.Move(step.event);
            // The label joins the sequence name, the zero-based step index and the event's name
            // from NameOf.
            const std::string where = sequence.name + ", step " + std::to_string(i) + " " +
                                      std::string(NameOf(step.event));
            EXPECT_EQ(moved.ok(), step.moves) << where;
            if (!moved.ok()) {
                EXPECT_EQ(state, before) << where;
                // A refusal's failure message must contain the refused event's name, so the
                // message says which move could not happen.
                EXPECT_NE(moved.failure().message.find(NameOf(step.event)), std::string::npos)
                    << where << ": " << moved.failure().message;
            }
            // The three parts are checked after every step, accepted or refused. A wrong state is
            // caught even when Move's own answer matches the table.
            EXPECT_EQ(state.GetLife(), step.life) << where;
            EXPECT_EQ(state.GetBuild(), step.build) << where;
            EXPECT_EQ(state.GetReport(), step.report) << where;
        }
    }
}

// The questions the send command asks answer from the combined states: a
// tick with 停止 asked is still a tick (so 停止 leaves the build to it), and a
// close waiting for the report still owes the report.
TEST(SendDialogState, TheQuestionsReadTheCombinedStates) {
    // The state is driven to sending, with a report owed and a tick running, before the questions
    // are asked.
    State state;
    ASSERT_TRUE(state.Move(Event::SendOpened).ok());
    ASSERT_TRUE(state.Move(Event::TransferStarted).ok());
    ASSERT_TRUE(state.Move(Event::TickBegan).ok());
    EXPECT_TRUE(state.Ticking() && !state.StopWasAsked());
    ASSERT_TRUE(state.Move(Event::StopAsked).ok());
    // In StopAskedInTick, Ticking and StopWasAsked both answer true. A 停止 asked inside a tick
    // still counts as that tick, so the build is left for the tick to finish.
    EXPECT_TRUE(state.Ticking() && state.StopWasAsked());
    ASSERT_TRUE(state.Move(Event::TickEnded).ok());
    // After TickEnded the build is StopAsked: no longer ticking, but the stop stays asked until
    // BuildEnded.
    EXPECT_TRUE(!state.Ticking() && state.StopWasAsked());
    ASSERT_TRUE(state.Move(Event::BuildEnded).ok());
    // The build has ended but the dialog is still open and the report is still owed, because only
    // ReportEnded clears Pending.
    EXPECT_TRUE(state.IsOpen() && !state.IsExport() && state.ReportPending());
    ASSERT_TRUE(state.Move(Event::CloseAsked).ok());
    // CloseAfterReport still counts as a pending report, so a close asked now waits for
    // ReportEnded.
    EXPECT_TRUE(state.ReportPending() && state.CloseAfterReport());
    ASSERT_TRUE(state.Move(Event::ReportEnded).ok());
    EXPECT_FALSE(state.ReportPending() || state.CloseAfterReport());
}

}  // namespace
