#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>

namespace tarnel::launcher {

// The window of the whole user interface, shown as a popover at the tray icon: frameless, on
// top, and transient: it hides as soon as it loses focus. Where windows cannot place
// themselves (Wayland), it is an ordinary window with its title, placed by the compositor, and
// hides on focus loss all the same. Hiding really hides the window, so nothing in it ticks while
// it is closed; its screens stay as they were.
class Popover final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kContentSize{340, 500};

    explicit Popover(QObject *parent = nullptr);

    // Takes the window over: it is hidden and from now on opens only through show().
    void setContentWindow(QQuickWindow *window);
    [[nodiscard]] QQuickWindow *contentWindow() const { return _window; }

    [[nodiscard]] bool isShown() const;
    // Opens at the icon's rectangle (global coordinates; empty when unknown), where the window
    // can place itself, and takes focus.
    void show(const QRect &icon);
    void close();
    // True right after the popover closed because it lost focus to a click on the icon (empty
    // when its place is unknown): that click arrives just after and must not open it again.
    [[nodiscard]] bool justClosedByClickOn(const QRect &icon) const;

private:
    void onActiveChanged();

    QPointer<QQuickWindow> _window;
    bool _placesItself = true;
    bool _closingMayEcho = false;
    QElapsedTimer _sinceShown;
    QElapsedTimer _sinceFocusLoss;
    QPoint _cursorAtFocusLoss;
};

} // namespace tarnel::launcher
