#pragma once

class QMetaObject;
class QObject;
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

} // namespace tarnel
