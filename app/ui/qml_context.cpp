#include "qml_context.h"

#include "app_context.h"

#include <QMetaClassInfo>
#include <QQmlEngine>
#include <QtDebug>

namespace tarnel {

namespace {

// The name QML knows the type by, as QML_NAMED_ELEMENT gave it.
QByteArray qmlName(const QMetaObject &type)
{
    const int index = type.indexOfClassInfo("QML.Element");
    const QByteArray name = index >= 0 ? QByteArray(type.classInfo(index).value()) : QByteArray();
    return name.isEmpty() || name == "auto" ? QByteArray(type.className()) : name;
}

AppContext *required(const QQmlEngine *engine, const QMetaObject &type)
{
    AppContext *const context = installedContext(engine);
    if (context == nullptr)
        qWarning("%s created outside an application context", qmlName(type).constData());
    return context;
}

} // namespace

AppContext *installedContext(const QQmlEngine *engine)
{
    if (engine == nullptr)
        return nullptr;
    return engine->findChild<AppContext *>(QString(), Qt::FindDirectChildrenOnly);
}

AppContext *contextOf(const QObject &qmlObject)
{
    return required(qmlEngine(&qmlObject), *qmlObject.metaObject());
}

AppContext *contextOf(const QQmlEngine *engine, const QMetaObject &singleton)
{
    return required(engine, singleton);
}

void ContextElement::classBegin()
{
    _context = contextOf(*this);
}

} // namespace tarnel
