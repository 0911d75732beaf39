#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tarnel {

// Colours as 0xAARRGGBB, so the core needs no QtGui.
using Argb = quint32;

// Material palette red 500: destructive actions and alerts.
inline constexpr Argb red = 0xFFF44336;
// Material palette blue 300: a code and the countdown while more than five seconds are left.
inline constexpr Argb codeBlue = 0xFF64B5F6;

struct ColorScheme
{
    bool dark = false;
    Argb primary = 0;
    Argb onPrimary = 0;
    // Optional in the scheme: labels of neutral buttons fall back to primary without it.
    std::optional<Argb> primaryContainer;
    Argb secondary = 0;
    Argb onSecondary = 0;
    Argb error = 0;
    Argb onError = 0;
    Argb background = 0;
    Argb onBackground = 0;
    Argb surface = 0;
    Argb onSurface = 0;
};

struct Theme
{
    ColorScheme colors;
    int iconSize = 20;
    int titleFontSize = 18;
    int bodyFontSize = 10;
};

[[nodiscard]] Theme lightTheme();
[[nodiscard]] Theme darkTheme();

// The label colour of a text button: danger wins over accent; neutral is primary container.
[[nodiscard]] Argb buttonLabelColor(const ColorScheme &colors, bool danger, bool accent);

// The one rule of every form field: some text, where spaces count as text.
// Returns the message to show, or the empty text when the field is valid.
[[nodiscard]] QString fieldError(const QString &text);

} // namespace tarnel
