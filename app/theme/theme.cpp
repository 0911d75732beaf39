#include "theme.h"

#include <QCoreApplication>

namespace tarnel {

namespace {
constexpr Argb blue500 = 0xFF2196F3;
constexpr Argb green500 = 0xFF4CAF50;
} // namespace

Theme lightTheme()
{
    return Theme{.colors = {
                     .dark = false,
                     .primary = 0xFF131313,
                     .onPrimary = 0xFF5B5B5B,
                     .primaryContainer = blue500,
                     .secondary = green500,
                     .onSecondary = 0xFFFFFFFF,
                     .error = red,
                     .onError = 0xFFFFFFFF,
                     .background = 0xFFD1D1D1,
                     .onBackground = 0xFF353535,
                     .surface = 0xFFFFFFFF,
                     .onSurface = 0xFF2E2E2E,
                 }};
}

Theme darkTheme()
{
    return Theme{.colors = {
                     .dark = true,
                     .primary = 0xFFC0C0C0,
                     .onPrimary = 0xFFCCCCCC,
                     .primaryContainer = blue500,
                     .secondary = green500,
                     .onSecondary = 0xFF3A3A3A,
                     .error = red,
                     .onError = 0xFFFFFFFF,
                     .background = 0xFF323232,
                     .onBackground = 0xFFFFFFFF,
                     .surface = 0xFF3A3A3A,
                     .onSurface = 0xFFFFFFFF,
                 }};
}

Argb buttonLabelColor(const ColorScheme &colors, bool danger, bool accent)
{
    if (danger)
        return red;
    if (accent)
        return colors.secondary;
    return colors.primaryContainer.value_or(colors.primary);
}

QString fieldError(const QString &text)
{
    if (text.isEmpty())
        return QCoreApplication::translate("Form", "Please enter some text");
    return {};
}

} // namespace tarnel
