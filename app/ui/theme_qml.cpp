#include "theme_qml.h"

#include "app_context.h"
#include "qml_context.h"

#include <QPointer>

namespace tarnel {

QColor ThemeData::primaryContainer() const
{
    return _theme.colors.primaryContainer ? color(*_theme.colors.primaryContainer) : QColor();
}

ThemeQml::ThemeQml(const AppContext &context, QObject *parent)
    : QObject(parent), _appearance(context.services().appearance)
{
    // The service may outlive this engine's singleton.
    _appearance->onChanged([guard = QPointer<ThemeQml>(this)] {
        if (guard)
            emit guard->changed();
    });
}

ThemeQml *ThemeQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<ThemeQml>(engine);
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
