/*
 * Checks where popoverPosition puts a popover of 340 by 500 pixels for a given icon and free
 * screen area. The table rows go through one test body, which compares with a fixed point and then
 * requires the whole popover to lie in the area. A separate test takes an area smaller than the
 * popover, where that second demand cannot be met.
 */
#include "popover_placement.h"

#include <gtest/gtest.h>

namespace tarnel::launcher {
namespace {

struct Placement
{
    const char *name;
    // An empty rectangle means that the icon's place is unknown.
    QRect icon;
    QRect available;
    // The popover's top left corner. For the first row the icon's middle 510 less half of 340
    // gives 340; at the right edge 1024 less 340 gives 684.
    QPoint expected;
};

// GoogleTest finds this by argument-dependent lookup and names the row in a failure instead of
// dumping its bytes.
void PrintTo(const Placement &placement, std::ostream *out)
{
    *out << placement.name;
}

class PopoverPlacementTest : public ::testing::TestWithParam<Placement>
{};

TEST_P(PopoverPlacementTest, OpensBesideTheIconInsideTheArea)
{
    const Placement &placement = GetParam();
    const QSize size(340, 500);
    const QPoint position = popoverPosition(placement.icon, placement.available, size);
    EXPECT_EQ(position, placement.expected);
    EXPECT_TRUE(placement.available.contains(QRect(position, size)));
}

// A 1024 x 768 screen whose top 32 pixels hold the panel, and a second screen to its right.
INSTANTIATE_TEST_SUITE_P(
    Icons, PopoverPlacementTest,
    ::testing::Values(Placement{"under an icon in the middle of a top panel", QRect(500, 5, 22, 22),
                                QRect(0, 32, 1024, 736), QPoint(340, 32)},
                      Placement{"under an icon in the top right corner, pushed left",
                                QRect(996, 5, 22, 22), QRect(0, 32, 1024, 736), QPoint(684, 32)},
                      Placement{"under an icon in the top left corner, pushed right",
                                QRect(2, 5, 22, 22), QRect(0, 32, 1024, 736), QPoint(0, 32)},
                      Placement{"right below an icon where no panel takes room",
                                QRect(500, 0, 22, 22), QRect(0, 0, 1024, 768), QPoint(340, 22)},
                      Placement{"above an icon in a bottom panel", QRect(900, 740, 22, 22),
                                QRect(0, 0, 1024, 736), QPoint(684, 236)},
                      Placement{"on the second screen of its icon", QRect(1524, 5, 22, 22),
                                QRect(1024, 32, 1024, 736), QPoint(1364, 32)},
                      Placement{"top right when the icon's place is unknown", QRect(),
                                QRect(0, 32, 1024, 736), QPoint(684, 32)}),
    [](const ::testing::TestParamInfo<Placement> &info) { return std::to_string(info.index); });

TEST(PopoverPlacement, KeepsTheTopLeftCornerOnAnAreaTooSmall)
{
    // Centring would give 110 - 170 = -60 and fitting the right edge 300 - 340 = -40; the expected
    // corner stays at 0.
    EXPECT_EQ(popoverPosition(QRect(100, 0, 22, 22), QRect(0, 0, 300, 400), QSize(340, 500)),
              QPoint(0, 0));
}

} // namespace
} // namespace tarnel::launcher
