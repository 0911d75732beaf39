// Issuer names as they come from accounts and backups, turned into icons. A found icon is a real
// glyph of a brand or community font; the rules the catalogue states hold for any name.
#include "harness.h"
#include "icon_catalogue.h"

using namespace tarnel;

namespace {

// Any glyph the catalogue hands out: a font of its own and a character to draw.
bool drawable(const Glyph &glyph)
{
    const bool known = glyph.font == Glyph::Font::FontAwesome5Brands ||
                       glyph.font == Glyph::Font::MaterialCommunityIcons ||
                       glyph.font == Glyph::Font::MaterialIcons;
    return known && glyph.codepoint != 0 && glyph.codepoint <= 0x10ffff &&
           !QString::fromUcs4(&glyph.codepoint, 1).isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString name = QString::fromUtf8(fuzz::bytes(data, size));

    const auto found = IconCatalogue::lookup(name);
    fuzz::require(!found || (drawable(*found) && found->font != Glyph::Font::MaterialIcons),
                  "a looked-up icon is a brand or community glyph");
    fuzz::require(IconCatalogue::lookup(name) == found, "a lookup gives the same answer again");
    QString underscored = name;
    underscored.replace(u'-', u'_');
    fuzz::require(IconCatalogue::lookup(underscored) == found, "\"-\" counts as \"_\"");
    if (name.contains(u'.'))
        fuzz::require(IconCatalogue::lookup(name + QStringLiteral(".x")) == found,
                      "pieces after the glyph name are ignored");

    const Glyph chosen = IconCatalogue::selectIcons(IconCatalogue::replaceIssuer(name));
    fuzz::require(drawable(chosen), "an issuer's icon can be drawn");
    // The issuer's case does not matter, as long as no "stripe" appears under case mapping.
    const QString lower = name.toLower();
    if (!lower.contains(QStringLiteral("stripe"))) {
        const Glyph issuerIcon = IconCatalogue::selectIcons(name);
        fuzz::require(IconCatalogue::selectIcons(lower) == issuerIcon,
                      "an issuer's icon does not depend on its case");
        fuzz::require(IconCatalogue::selectIcons(name.toUpper()) == issuerIcon ||
                          name.toUpper().toLower() != lower,
                      "an issuer's icon does not depend on its case");
    }
    return 0;
}
