#include "fake_clock.h"
#include "fake_notifier.h"
#include "notice_queue.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tarnel;

namespace {

// One moment of a scenario: move the clock to atMs, do something, then see what is on view.
struct Step
{
    qint64 atMs;
    enum Action { Look, Message, Alert, Swipe } action;
    QString text;
    // The notice that should be on view afterwards; empty for none.
    QString expected;
};

struct Scenario
{
    const char *name;
    std::vector<Step> steps;
};

class NoticeQueueScenario : public ::testing::TestWithParam<Scenario>
{};

const QString a = QStringLiteral("Unlocked successfully!");
const QString b = QStringLiteral("Copied!");
const QString c = QStringLiteral("File saved!");

TEST_P(NoticeQueueScenario, ShowsEachNoticeForItsFullTimeInOrder)
{
    auto clock = std::make_shared<test::FakeClock>(1'000'000'000);
    const qint64 start = clock->nowMicros();
    NoticeQueue queue(clock, nullptr);
    for (const Step &step : GetParam().steps) {
        clock->set(start + step.atMs * 1000);
        switch (step.action) {
        case Step::Look:
            queue.refresh();
            break;
        case Step::Message:
            queue.message(step.text);
            break;
        case Step::Alert:
            queue.alert(step.text);
            break;
        case Step::Swipe:
            queue.dismiss();
            break;
        }
        const QString shown = queue.current() ? queue.current()->text : QString();
        EXPECT_EQ(shown.toStdString(), step.expected.toStdString()) << "at " << step.atMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, NoticeQueueScenario,
    ::testing::Values(Scenario{"TwoQuickNoticesEachGetFourSeconds",
                               {{0, Step::Message, a, a},
                                {10, Step::Message, b, a},
                                {3999, Step::Look, {}, a},
                                {4000, Step::Look, {}, {}},
                                {4250, Step::Look, {}, b},
                                {8249, Step::Look, {}, b},
                                {8250, Step::Look, {}, {}}}},
                      Scenario{"ThreeNoticesKeepTheirOrder",
                               {{0, Step::Message, a, a},
                                {1, Step::Alert, b, a},
                                {2, Step::Message, c, a},
                                {4250, Step::Look, {}, b},
                                {8500, Step::Look, {}, c},
                                {12750, Step::Look, {}, {}}}},
                      Scenario{"SwipeEndsOnlyTheNoticeOnView",
                               {{0, Step::Message, a, a},
                                {1, Step::Message, b, a},
                                {1000, Step::Swipe, {}, {}},
                                {1250, Step::Look, {}, b},
                                {5249, Step::Look, {}, b},
                                {5250, Step::Look, {}, {}},
                                {6000, Step::Swipe, {}, {}}}},
                      Scenario{"LateWakeUpStillGivesTheNextItsFullTime",
                               {{0, Step::Message, a, a},
                                {1, Step::Message, b, a},
                                {60000, Step::Look, {}, b},
                                {63999, Step::Look, {}, b},
                                {64000, Step::Look, {}, {}}}},
                      Scenario{"ClockSetBackDoesNotHoldTheNotice",
                               {{0, Step::Message, a, a},
                                {-3600000, Step::Look, {}, a},
                                {-3596000, Step::Look, {}, {}}}},
                      Scenario{"NoticeAfterAQuietSpellShowsAtOnce",
                               {{0, Step::Message, a, a}, {9000, Step::Message, b, b}}}),
    [](const ::testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

TEST(NoticeQueue, TellsTheHostAtOnceAndKeepsTheAlertStyle)
{
    auto clock = std::make_shared<test::FakeClock>();
    auto host = std::make_shared<test::FakeNotifier>();
    NoticeQueue queue(clock, host);
    int changes = 0;
    QObject::connect(&queue, &NoticeQueue::currentChanged, [&changes] { ++changes; });

    queue.alert(a);
    queue.message(b);
    EXPECT_EQ(host->notices, QStringList({QStringLiteral("alert: ") + a, b}));
    ASSERT_NE(queue.current(), nullptr);
    EXPECT_TRUE(queue.current()->alert);
    EXPECT_EQ(queue.waiting(), 1);
    EXPECT_EQ(changes, 1);

    clock->advance(NoticeQueue::displayMicros + NoticeQueue::gapMicros);
    queue.refresh();
    ASSERT_NE(queue.current(), nullptr);
    EXPECT_FALSE(queue.current()->alert);
    EXPECT_EQ(changes, 2);
}

TEST(NoticeQueue, EqualTextsShownTwiceCountAsTwoNotices)
{
    auto clock = std::make_shared<test::FakeClock>();
    NoticeQueue queue(clock, nullptr);
    int changes = 0;
    QObject::connect(&queue, &NoticeQueue::currentChanged, [&changes] { ++changes; });
    queue.message(b);
    queue.message(b);
    clock->advance(NoticeQueue::displayMicros);
    queue.refresh();
    EXPECT_EQ(queue.current(), nullptr);
    clock->advance(NoticeQueue::gapMicros);
    queue.refresh();
    ASSERT_NE(queue.current(), nullptr);
    // Shown, gone, shown again: a view sees two notices.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(queue.waiting(), 0);
}

} // namespace
