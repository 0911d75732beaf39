#include "icon_catalogue.h"

#include "icon_tables.h"

#include <QStringList>
#include <algorithm>

namespace tarnel {

namespace {

std::optional<char32_t> find(std::span<const icon_tables::IconEntry> table, const QString &name)
{
    const QByteArray key = name.toUtf8();
    const std::string_view wanted(key.constData(), static_cast<std::size_t>(key.size()));
    const auto at = std::lower_bound(
        table.begin(), table.end(), wanted,
        [](const auto &entry, std::string_view value) { return entry.name() < value; });
    if (at == table.end() || at->name() != wanted)
        return std::nullopt;
    return at->codepoint;
}

} // namespace

std::optional<Glyph> IconCatalogue::lookup(const QString &name)
{
    QString normalised = name;
    normalised.replace(u'-', u'_');
    const QStringList pieces = normalised.split(u'.');
    if (pieces.size() < 2)
        return std::nullopt;
    const QString &family = pieces[0];
    const QString &glyph = pieces[1];
    if (family == u"FontAwesome5Brands") {
        if (const auto code = find(icon_tables::fontAwesome5Brands(), glyph))
            return Glyph{Glyph::Font::FontAwesome5Brands, *code};
    } else if (family == u"MaterialCommunityIcons") {
        if (const auto code = find(icon_tables::materialCommunityIcons(), glyph))
            return Glyph{Glyph::Font::MaterialCommunityIcons, *code};
    }
    return std::nullopt;
}

QString IconCatalogue::replaceIssuer(QString issuer)
{
    return issuer.replace(QStringLiteral("stripe"), QStringLiteral("cc_stripe"));
}

Glyph IconCatalogue::selectIcons(const QString &issuer)
{
    const QString name = replaceIssuer(issuer).toLower();
    if (const auto brand = lookup(QStringLiteral("FontAwesome5Brands.") + name))
        return *brand;
    if (const auto community = lookup(QStringLiteral("MaterialCommunityIcons.") + name))
        return *community;
    return kDefault;
}

} // namespace tarnel
