#include "icon_catalogue.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace tarnel;
using Font = Glyph::Font;

TEST(IconCatalogue, IssuerChoosesBrandThenCommunityThenPassword)
{
    const std::pair<const char *, Glyph> cases[] = {
        {"github", {Font::FontAwesome5Brands, 0xF09B}},
        {"GitHub", {Font::FontAwesome5Brands, 0xF09B}},
        {"git hub", IconCatalogue::kDefault},
        {"github.com", {Font::FontAwesome5Brands, 0xF09B}}, // cut at the first dot
        {"google-drive", {Font::FontAwesome5Brands, 0xF3AA}},
        {"stripe", {Font::FontAwesome5Brands, 0xF1F5}}, // looked up as cc_stripe
        {"Stripe", {Font::FontAwesome5Brands, 0xF429}}, // no replacement with a capital S
        {"abacus", {Font::MaterialCommunityIcons, 0xF16E0}},
        {"ABACUS", {Font::MaterialCommunityIcons, 0xF16E0}},
        {"", IconCatalogue::kDefault},
        {"no such brand", IconCatalogue::kDefault},
        {".github", IconCatalogue::kDefault},
    };
    for (const auto &[issuer, glyph] : cases)
        EXPECT_EQ(IconCatalogue::selectIcons(QString::fromUtf8(issuer)), glyph) << issuer;
    EXPECT_EQ(IconCatalogue::kDefault.codepoint, 0xF042u); // Material Icons "password"
}

TEST(IconCatalogue, LookupRule)
{
    EXPECT_TRUE(IconCatalogue::lookup(QStringLiteral("FontAwesome5Brands.github")));
    EXPECT_TRUE(IconCatalogue::lookup(QStringLiteral("FontAwesome5Brands.google-drive.x.y")));
    EXPECT_TRUE(IconCatalogue::lookup(QStringLiteral("MaterialCommunityIcons.access-point")));
    for (const char *name : {"FontAwesome5Brands.GitHub", "FontAwesome5Brands", "Other.github",
                             "fontawesome5brands.github", "MaterialIcons.password", ""})
        EXPECT_FALSE(IconCatalogue::lookup(QString::fromUtf8(name))) << name;
    EXPECT_EQ(IconCatalogue::replaceIssuer(QStringLiteral("stripe and stripes, Stripe")),
              QStringLiteral("cc_stripe and cc_stripes, Stripe"));
}
