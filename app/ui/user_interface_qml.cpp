#include "user_interface_qml.h"

#include "app_context.h"
#include "icon_catalogue.h"
#include "totp.h"
#include "qml_context.h"

namespace tarnel {

void UiQml::classBegin()
{
    _context = contextOf(*this);
}

QString UiQml::getCode(const QString &secret) const
{
    if (_context == nullptr)
        return QStringLiteral("000000");
    return totp::getCode(secret, _context->services().clock->nowMicros());
}

QVariantMap UiQml::selectIcons(const QString &issuer) const
{
    const Glyph glyph = IconCatalogue::selectIcons(issuer);
    const char32_t code = glyph.codepoint;
    QString font = QStringLiteral("material");
    if (glyph.font == Glyph::Font::FontAwesome5Brands)
        font = QStringLiteral("brands");
    else if (glyph.font == Glyph::Font::MaterialCommunityIcons)
        font = QStringLiteral("community");
    return {{QStringLiteral("font"), font}, {QStringLiteral("text"), QString::fromUcs4(&code, 1)}};
}

QString UiQml::replaceIssuer(const QString &issuer) const
{
    return IconCatalogue::replaceIssuer(issuer);
}

} // namespace tarnel
