#include "theme_qml.h"

#include "app_context.h"
#include "qml_context.h"

#include <QPointer>

namespace tarnel {

QColor ThemeData::primaryContainer() const
{
    return _theme.colors.primaryContainer ? color(*_theme.colors.primaryContainer) : QColor();
}

ThemeQml::ThemeQml(std::shared_ptr<Appearance> appearance, QObject *parent)
    : QObject(parent), _appearance(std::move(appearance))
{
    // The service may outlive this engine's singleton.
    _appearance->onChanged([guard = QPointer<ThemeQml>(this)] {
        if (guard)
            emit guard->changed();
    });
}

ThemeQml *ThemeQml::create(QQmlEngine *engine, QJSEngine *)
{
    const AppContext *context = contextOf(engine, staticMetaObject);
    if (context == nullptr)
        return nullptr;
    return new ThemeQml(context->services().appearance);
}

ThemeData ThemeQml::current() const
{
    return ThemeData(dark() ? darkTheme() : lightTheme());
}

bool ThemeQml::dark() const
{
    return _appearance->dark();
}

QColor ThemeQml::buttonLabelColor(bool danger, bool accent) const
{
    return ThemeData::color(tarnel::buttonLabelColor(current().theme().colors, danger, accent));
}

} // namespace tarnel
