#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQmlIntegration>

class QMetaObject;
class QQmlEngine;

namespace tarnel {

class AppContext;

// The seam between QML and the program's state: the library installs one AppContext into each
// engine, and every C++ type of the QML module looks it up once, when the engine makes it
// (classBegin, or a singleton's create), and keeps it for its life.

// The context installed into the engine; null when none is.
[[nodiscard]] AppContext *installedContext(const QQmlEngine *engine);

// The context of the engine that is making the object; null, with a warning that names the
// QML type, when there is none (an engine the library was not installed into).
[[nodiscard]] AppContext *contextOf(const QObject &qmlObject);
// The same for a singleton of the given type that the engine is making.
[[nodiscard]] AppContext *contextOf(const QQmlEngine *engine, const QMetaObject &singleton);

// What a singleton's create() returns: one made on the engine's context, owned by the engine
// (which ends before the context it holds); null, after the warning, when there is none.
template <typename Singleton> [[nodiscard]] Singleton *singletonOn(const QQmlEngine *engine)
{
    AppContext *const context = contextOf(engine, Singleton::staticMetaObject);
    return context != nullptr ? new Singleton(*context) : nullptr;
}

// The base of the module's elements: the context is found as the engine begins the object, so
// it is there for its properties and componentComplete; null outside an installed engine,
// where the element does nothing. Elements name it with its namespace, or QML's tools lose it.
class ContextElement : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // Described to QML's tools, which otherwise cannot tell that its elements are objects.
    QML_ANONYMOUS

public:
    using QObject::QObject;

    void classBegin() override;
    void componentComplete() override {}

protected:
    AppContext *_context = nullptr;
};

} // namespace tarnel
