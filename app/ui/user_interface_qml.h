#pragma once

#include "theme_qml.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace tarnel {

class AppContext;

// The UI module for QML: themes and one-time codes; issuer icons join it.
class UiQml : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(UI)

public:
    using QObject::QObject;

    void classBegin() override;
    void componentComplete() override {}

    // The code valid now for a Base32 secret; "000000" on any failure.
    Q_INVOKABLE [[nodiscard]] QString getCode(const QString &secret) const;
    // The issuer's icon: {font: "brands" | "community" | "material", text: the glyph}.
    Q_INVOKABLE [[nodiscard]] QVariantMap selectIcons(const QString &issuer) const;
    Q_INVOKABLE [[nodiscard]] QString replaceIssuer(const QString &issuer) const;

    Q_INVOKABLE static tarnel::ThemeData lightTheme() { return ThemeData(tarnel::lightTheme()); }
    Q_INVOKABLE static tarnel::ThemeData darkTheme() { return ThemeData(tarnel::darkTheme()); }

private:
    const AppContext *_context = nullptr;
};

} // namespace tarnel
