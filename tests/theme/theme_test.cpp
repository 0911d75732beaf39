#include "theme.h"

#include <gtest/gtest.h>

using namespace tarnel;

namespace {

struct LabelCase
{
    const char *name;
    bool danger;
    bool accent;
    bool hasContainer;
    Argb expected;
};

class ButtonLabel : public ::testing::TestWithParam<LabelCase>
{};

TEST_P(ButtonLabel, FollowsDangerThenAccentThenContainer)
{
    const LabelCase &c = GetParam();
    ColorScheme colors = lightTheme().colors;
    if (!c.hasContainer)
        colors.primaryContainer.reset();
    EXPECT_EQ(buttonLabelColor(colors, c.danger, c.accent), c.expected);
}

constexpr Argb green = 0xFF4CAF50;
constexpr Argb blue = 0xFF2196F3;
constexpr Argb lightPrimary = 0xFF131313;

INSTANTIATE_TEST_SUITE_P(
    Rule, ButtonLabel,
    ::testing::Values(LabelCase{"Neutral", false, false, true, blue},
                      LabelCase{"Accent", false, true, true, green},
                      LabelCase{"Danger", true, false, true, red},
                      LabelCase{"DangerWinsOverAccent", true, true, true, red},
                      LabelCase{"NeutralWithoutContainerIsPrimary", false, false, false,
                                lightPrimary},
                      LabelCase{"AccentWithoutContainer", false, true, false, green}),
    [](const ::testing::TestParamInfo<LabelCase> &info) { return std::string(info.param.name); });

TEST(FieldRule, OnlyTheEmptyTextFails)
{
    EXPECT_EQ(fieldError(QString()), QStringLiteral("Please enter some text"));
    EXPECT_EQ(fieldError(QStringLiteral("")), QStringLiteral("Please enter some text"));
    EXPECT_TRUE(fieldError(QStringLiteral(" ")).isEmpty());
    EXPECT_TRUE(fieldError(QStringLiteral("\t\n")).isEmpty());
}

} // namespace
