#include "popover.h"

#include "popover_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <utility>

namespace tarnel::launcher {

namespace {

// Longer than the gap between the focus loss and the click that caused it; shorter than a
// deliberate second click.
constexpr qint64 kClickAfterFocusLossMs = 300;

// X11 reports a focus loss only after a short wait for a focus gain, so a popover closed with
// the focus and opened again at once may still hear of that loss this long after opening.
constexpr qint64 kClosingEchoMs = 500;

// Wayland lets no window choose its place: there the popover is an ordinary window, placed by
// the compositor.
bool windowsPlaceThemselves()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QScreen *screenHolding(const QRect &icon)
{
    if (icon.isValid()) {
        if (QScreen *const screen = QGuiApplication::screenAt(icon.center()))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

Popover::Popover(QObject *parent) : QObject(parent) {}

void Popover::setContentWindow(QQuickWindow *window)
{
    if (_window)
        disconnect(_window, nullptr, this, nullptr);
    _window = window;
    if (!_window)
        return;
    _window->hide();
    _placesItself = windowsPlaceThemselves();
    _window->setFlags(_placesItself ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                    : Qt::Window);
    _window->setMinimumSize(kContentSize);
    _window->setMaximumSize(kContentSize);
    _window->resize(kContentSize);
    connect(_window, &QWindow::activeChanged, this, &Popover::onActiveChanged);
}

bool Popover::isShown() const
{
    return _window && _window->isVisible();
}

void Popover::show(const QRect &icon)
{
    if (!_window)
        return;
    QScreen *const screen = _placesItself ? screenHolding(icon) : nullptr;
    if (screen != nullptr) {
        _window->setScreen(screen);
        _window->setPosition(popoverPosition(icon, screen->availableGeometry(), kContentSize));
    }
    if (!_window->isVisible()) {
        _closingMayEcho = _window->isActive();
        _sinceShown.start();
    }
    _window->show();
    _window->raise();
    _window->requestActivate();
}

void Popover::close()
{
    if (_window)
        _window->hide();
}

bool Popover::justClosedByClickOn(const QRect &icon) const
{
    return _sinceFocusLoss.isValid() && _sinceFocusLoss.elapsed() < kClickAfterFocusLossMs &&
           (!icon.isValid() || icon.contains(_cursorAtFocusLoss));
}

void Popover::onActiveChanged()
{
    if (!_window || !_window->isVisible())
        return;
    // Any news of the focus settles the closing before: once gained, it can no longer echo.
    const bool echo =
        std::exchange(_closingMayEcho, false) && _sinceShown.elapsed() < kClosingEchoMs;
    if (_window->isActive() || echo)
        return;
    _sinceFocusLoss.start();
    _cursorAtFocusLoss = QCursor::pos(_window->screen());
    _window->hide();
}

} // namespace tarnel::launcher
