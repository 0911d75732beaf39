#include "clock_warning_qml.h"

#include "app_context.h"
#include "clock_check.h"
#include "qml_context.h"

namespace tarnel {

ClockWarningQml::ClockWarningQml(AppContext &context, QObject *parent)
    : QObject(parent), _check(context.clockCheck())
{
    connect(&_check, &ClockCheck::warningChanged, this, &ClockWarningQml::textChanged);
}

ClockWarningQml *ClockWarningQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<ClockWarningQml>(engine);
}

QString ClockWarningQml::text() const
{
    return _check.warning();
}

void ClockWarningQml::refresh()
{
    _check.refresh();
}

} // namespace tarnel
