#pragma once

#include "theme_qml.h"

#include <QObject>
#include <QQmlEngine>

namespace tarnel {

class AppContext;

// The UI module for QML: themes, one-time codes and issuer icons. It keeps no state of its own.
class UiQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UI)
    QML_SINGLETON
    // The countdown shown before the list's first tick.
    Q_PROPERTY(int beforeFirstTick READ beforeFirstTick CONSTANT)

public:
    explicit UiQml(const AppContext &context, QObject *parent = nullptr);
    static UiQml *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] static int beforeFirstTick();

    // The code valid now for a Base32 secret; "000000" on any failure.
    Q_INVOKABLE [[nodiscard]] QString getCode(const QString &secret) const;
    // The issuer's icon: {font: "brands" | "community" | "material", text: the glyph}.
    Q_INVOKABLE [[nodiscard]] QVariantMap selectIcons(const QString &issuer) const;
    Q_INVOKABLE [[nodiscard]] QString replaceIssuer(const QString &issuer) const;

    Q_INVOKABLE static tarnel::ThemeData lightTheme() { return ThemeData(tarnel::lightTheme()); }
    Q_INVOKABLE static tarnel::ThemeData darkTheme() { return ThemeData(tarnel::darkTheme()); }

private:
    const AppContext &_context;
};

} // namespace tarnel
