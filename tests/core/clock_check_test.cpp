#include "clock_check.h"
#include "fake_clock_sync.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace tarnel;

namespace {

const QString kMayBeOff = QStringLiteral("Your clock may be off: codes may be refused");

TEST(ClockCheckTest, AnOffsetBeyondToleranceSaysHowFarAndWhichWay)
{
    struct Case
    {
        qint64 serverAhead;
        const char *warning;
    };
    const Case cases[] = {
        {47, "Your clock is 47 s behind: codes may be refused"},
        {-47, "Your clock is 47 s ahead: codes may be refused"},
        {16, "Your clock is 16 s behind: codes may be refused"},
        {-16, "Your clock is 16 s ahead: codes may be refused"},
        {15, ""},
        {-15, ""},
        {0, ""},
        {86400 * 365, "Your clock is 31536000 s behind: codes may be refused"},
        {std::numeric_limits<qint64>::min(),
         "Your clock is 9223372036854775808 s ahead: codes may be refused"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.serverAhead);
        EXPECT_EQ(ClockCheck::warningFor(test.serverAhead).toStdString(), test.warning);
    }
    EXPECT_EQ(ClockCheck::warningFor(std::nullopt), kMayBeOff);
}

struct Checked
{
    std::shared_ptr<test::FakeClockSync> sync = std::make_shared<test::FakeClockSync>();
    ClockCheck check{sync};
};

TEST(ClockCheckTest, TheSystemsWordAloneShowsTheLineWhileItSaysNotSynchronised)
{
    Checked checked;
    QSignalSpy changes(&checked.check, &ClockCheck::warningChanged);
    EXPECT_TRUE(checked.check.warning().isEmpty()) << "unknown says nothing";
    checked.sync->set(false);
    EXPECT_EQ(checked.check.warning(), kMayBeOff);
    checked.sync->set(true);
    EXPECT_TRUE(checked.check.warning().isEmpty());
    checked.sync->set(false);
    checked.sync->set(std::nullopt);
    EXPECT_TRUE(checked.check.warning().isEmpty()) << "a service that went away says nothing";
    EXPECT_EQ(changes.count(), 4);
}

TEST(ClockCheckTest, StartsFromWhatTheSystemAlreadySaid)
{
    auto sync = std::make_shared<test::FakeClockSync>();
    sync->set(false);
    const ClockCheck check(sync);
    EXPECT_EQ(check.warning(), kMayBeOff);
}

TEST(ClockCheckTest, TheNewerWordWins)
{
    const QString behind = ClockCheck::warningFor(47);
    struct Step
    {
        enum { Sync, Offset, Clear } kind;
        std::optional<bool> synchronised;
        qint64 offset;
        QString warning;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a skewed answer on a synchronised clock shows its offset",
         {{Step::Sync, true, 0, {}}, {Step::Offset, {}, 47, behind}}},
        {"a later answer that agrees clears it",
         {{Step::Offset, {}, 47, behind}, {Step::Offset, {}, 15, {}}}},
        {"an agreeing answer clears the system's doubt",
         {{Step::Sync, false, 0, kMayBeOff}, {Step::Offset, {}, 3, {}}}},
        {"the clock synchronised again clears a measured offset",
         {{Step::Sync, false, 0, kMayBeOff},
          {Step::Offset, {}, 47, behind},
          {Step::Sync, true, 0, {}}}},
        {"doubt after an agreeing answer shows the line again",
         {{Step::Sync, true, 0, {}}, {Step::Offset, {}, 2, {}}, {Step::Sync, false, 0, kMayBeOff}}},
        {"doubt after a skewed answer keeps the measured offset",
         {{Step::Sync, true, 0, {}},
          {Step::Offset, {}, 47, behind},
          {Step::Sync, false, 0, behind}}},
        {"forgetting the answers leaves the system's word",
         {{Step::Sync, false, 0, kMayBeOff},
          {Step::Offset, {}, 1, {}},
          {Step::Clear, {}, 0, kMayBeOff}}},
        {"forgetting the answers on a synchronised clock leaves nothing",
         {{Step::Sync, true, 0, {}},
          {Step::Offset, {}, -47, ClockCheck::warningFor(-47)},
          {Step::Clear, {}, 0, {}}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Checked checked;
        for (const Step &step : test.steps) {
            if (step.kind == Step::Sync)
                checked.sync->set(step.synchronised);
            else if (step.kind == Step::Offset)
                checked.check.reportServerOffset(step.offset);
            else
                checked.check.clearServerOffset();
            EXPECT_EQ(checked.check.warning(), step.warning);
        }
    }
}

TEST(ClockCheckTest, AsksTheSystemAgainOnlyWhenTold)
{
    Checked checked;
    EXPECT_EQ(checked.sync->refreshes, 0);
    checked.check.refresh();
    EXPECT_EQ(checked.sync->refreshes, 1);
}

TEST(ClockCheckTest, LetsGoOfTheSystemWhenItEnds)
{
    auto sync = std::make_shared<test::FakeClockSync>();
    {
        const ClockCheck check(sync);
    }
    sync->set(false); // would reach the ended check
}

} // namespace
