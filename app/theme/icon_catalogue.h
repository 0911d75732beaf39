#pragma once

#include <QString>
#include <optional>

namespace tarnel {

// A glyph of one of the icon fonts the program ships.
struct Glyph
{
    enum class Font { FontAwesome5Brands, MaterialCommunityIcons, MaterialIcons };
    Font font;
    char32_t codepoint;

    friend bool operator==(const Glyph &, const Glyph &) = default;
};

// Issuer icons: "Family.glyph_name" for Font Awesome 5 Brands and Material Design Icons.
class IconCatalogue
{
public:
    // "-" counts as "_"; the name is cut at "." into family and glyph name (further pieces are
    // ignored); the glyph name must match exactly.
    [[nodiscard]] static std::optional<Glyph> lookup(const QString &name);
    // The brand glyph, else the community glyph, named by the lower-cased issuer; else the
    // Material Icons "password" glyph.
    [[nodiscard]] static Glyph selectIcons(const QString &issuer);
    // Every "stripe" (case-sensitive) becomes "cc_stripe".
    [[nodiscard]] static QString replaceIssuer(QString issuer);

    static constexpr Glyph kDefault{Glyph::Font::MaterialIcons, 0xf042};
};

} // namespace tarnel
