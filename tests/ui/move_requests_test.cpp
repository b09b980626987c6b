// The preview's requests of a move and the window system's reports of them,
// as openbox gives them: each report answers a request or a series of them,
// a place beyond the desktop is answered by a clamped one or not at all, and
// a request left unanswered is given up once the patience has passed on a
// clock the test steps. A report that answers nothing is a move of the
// user's.
#include "ui/move_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

using ui::MoveRequests;
using Clock = MoveRequests::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1);

struct Step {
    enum Kind { Ask, Report } kind;
    QPoint place;
    bool answered = false;  // for a report: answers a request of the program's
};

struct Exchange {
    const char* name;
    std::vector<Step> steps;
};

class MoveRequestsExchange : public ::testing::TestWithParam<Exchange> {};

// Every request and report at the same moment: no request is given up.
TEST_P(MoveRequestsExchange, EachReportIsTakenForWhatItIs) {
    MoveRequests requests;
    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        if (step.kind == Step::Ask) {
            requests.Asked(step.place, kStart);
            continue;
        }
        EXPECT_EQ(requests.Answers(step.place), step.answered)
            << "report " << number << " at " << step.place.x() << "," << step.place.y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AsOpenboxAnswers, MoveRequestsExchange,
    ::testing::Values(Exchange{"AnsweredWhereAsked",
                               {{Step::Ask, {100, 120}},
                                {Step::Report, {100, 120}, true},
                                {Step::Report, {160, 180}, false}}},
                      // A load beyond the desktop: the place asked for before the preview
                      // is mapped is answered by the clamped place openbox maps it at, the
                      // fit onto the desktop by its own place.
                      Exchange{"ClampedThenFitted",
                               {{Step::Ask, {1900, 40}},
                                {Step::Ask, {624, 40}},
                                {Step::Report, {984, 40}, true},
                                {Step::Report, {624, 40}, true},
                                {Step::Report, {684, 190}, false}}},
                      // A quick series reported once, at its end.
                      Exchange{"ASeriesReportedAtItsEnd",
                               {{Step::Ask, {10, 10}},
                                {Step::Ask, {12, 11}},
                                {Step::Ask, {14, 12}},
                                {Step::Report, {14, 12}, true},
                                {Step::Report, {300, 200}, false}}},
                      // The preview's own fast drag: each report answers its step and the
                      // ones before it; the later steps wait for their own.
                      Exchange{"ADragAnsweredStepByStep",
                               {{Step::Ask, {10, 10}},
                                {Step::Ask, {12, 11}},
                                {Step::Ask, {14, 12}},
                                {Step::Report, {10, 10}, true},
                                {Step::Report, {14, 12}, true},
                                {Step::Report, {300, 200}, false}}},
                      // The window system keeps the preview where it stood and says so
                      // (a report of a place that did not change): the request is given up.
                      Exchange{"LeftWhereItStood",
                               {{Step::Ask, {1900, 40}},
                                {Step::Report, {624, 40}, true},
                                {Step::Report, {684, 190}, false}}},
                      // Reports with no request: every one is the user's.
                      Exchange{"NothingAsked",
                               {{Step::Report, {5, 5}, false}, {Step::Report, {6, 7}, false}}}),
    [](const ::testing::TestParamInfo<Exchange>& info) { return info.param.name; });

// openbox leaves a request for a place beyond the desktop unanswered when
// its clamp would put the preview where it already stands. Until the
// patience has passed such a request takes a report for its answer; after
// it, the user's move is the user's.
TEST(MoveRequests, ARequestLeftUnansweredIsGivenUpWhenThePatienceHasPassed) {
    MoveRequests requests;
    requests.Asked({1900, 40}, kStart);
    requests.GiveUpOverdue(kStart + MoveRequests::kPatience);
    EXPECT_TRUE(requests.Waiting()) << "given up before its time";

    requests.GiveUpOverdue(kStart + MoveRequests::kPatience + milliseconds(1));
    EXPECT_FALSE(requests.Waiting());
    EXPECT_FALSE(requests.Answers({684, 190})) << "the user's move taken for an answer";
}

TEST(MoveRequests, OnlyTheRequestsPastThePatienceAreGivenUp) {
    MoveRequests requests;
    EXPECT_EQ(requests.NextGivingUp(), std::nullopt);
    requests.Asked({1900, 40}, kStart);
    requests.Asked({300, 40}, kStart + milliseconds(1500));
    EXPECT_EQ(requests.NextGivingUp(), kStart + MoveRequests::kPatience);

    requests.GiveUpOverdue(kStart + MoveRequests::kPatience + milliseconds(1));
    ASSERT_TRUE(requests.Waiting());
    EXPECT_EQ(requests.NextGivingUp(), kStart + milliseconds(1500) + MoveRequests::kPatience);
    EXPECT_TRUE(requests.Answers({300, 40})) << "the later request lost its answer";
    EXPECT_FALSE(requests.Waiting());
    EXPECT_EQ(requests.NextGivingUp(), std::nullopt);
}

}  // namespace
