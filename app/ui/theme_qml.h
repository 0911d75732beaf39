#pragma once

#include "theme.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <memory>

namespace tarnel {

class AppContext;
class Appearance;

// One complete theme as QML sees it (UI.lightTheme(), UI.darkTheme()).
class ThemeData
{
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(int iconSize READ iconSize CONSTANT)
    Q_PROPERTY(int titleFontSize READ titleFontSize CONSTANT)
    Q_PROPERTY(int bodyFontSize READ bodyFontSize CONSTANT)

public:
    ThemeData() : ThemeData(lightTheme()) {}
    explicit ThemeData(Theme theme) : _theme(theme) {}

    [[nodiscard]] const Theme &theme() const { return _theme; }
    [[nodiscard]] bool dark() const { return _theme.colors.dark; }
    [[nodiscard]] QColor primary() const { return color(_theme.colors.primary); }
    [[nodiscard]] QColor onPrimary() const { return color(_theme.colors.onPrimary); }
    // Invalid when the scheme has none.
    [[nodiscard]] QColor primaryContainer() const;
    [[nodiscard]] QColor secondary() const { return color(_theme.colors.secondary); }
    [[nodiscard]] QColor onSecondary() const { return color(_theme.colors.onSecondary); }
    [[nodiscard]] QColor error() const { return color(_theme.colors.error); }
    [[nodiscard]] QColor onError() const { return color(_theme.colors.onError); }
    [[nodiscard]] QColor background() const { return color(_theme.colors.background); }
    [[nodiscard]] QColor onBackground() const { return color(_theme.colors.onBackground); }
    [[nodiscard]] QColor surface() const { return color(_theme.colors.surface); }
    [[nodiscard]] QColor onSurface() const { return color(_theme.colors.onSurface); }
    [[nodiscard]] int iconSize() const { return _theme.iconSize; }
    [[nodiscard]] int titleFontSize() const { return _theme.titleFontSize; }
    [[nodiscard]] int bodyFontSize() const { return _theme.bodyFontSize; }

    [[nodiscard]] static QColor color(Argb argb) { return QColor::fromRgba(argb); }

private:
    Theme _theme;
};

// The theme in use: the dark one while the system appearance is dark. Controls read their
// colours here, so they follow a change of the system setting at once.
class ThemeQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(tarnel::ThemeData current READ current NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor codeBlue READ codeBlue CONSTANT)
    // What a modal dialog lays over the screen under it, the same in both themes.
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)

public:
    explicit ThemeQml(const AppContext &context, QObject *parent = nullptr);
    static ThemeQml *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] ThemeData current() const;
    [[nodiscard]] bool dark() const;
    [[nodiscard]] static QColor red() { return ThemeData::color(tarnel::red); }
    [[nodiscard]] static QColor codeBlue() { return ThemeData::color(tarnel::codeBlue); }
    [[nodiscard]] static QColor scrim() { return QColor::fromRgbF(0, 0, 0, 0.45F); }

    // The label colour of a text button in the theme in use.
    Q_INVOKABLE [[nodiscard]] QColor buttonLabelColor(bool danger, bool accent) const;

signals:
    void changed();

private:
    std::shared_ptr<Appearance> _appearance;
};

} // namespace tarnel
