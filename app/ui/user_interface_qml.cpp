#include "user_interface_qml.h"

#include "app_context.h"
#include "home_list_model.h"
#include "icon_catalogue.h"
#include "qml_context.h"
#include "totp.h"

namespace tarnel {

UiQml::UiQml(const AppContext &context, QObject *parent) : QObject(parent), _context(context) {}

UiQml *UiQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<UiQml>(engine);
}

int UiQml::beforeFirstTick()
{
    return HomeListModel::kBeforeFirstTick;
}

QString UiQml::getCode(const QString &secret) const
{
    return totp::getCode(secret, _context.services().clock->nowMicros());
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
