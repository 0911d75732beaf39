#include "popover.h"

#include "popover_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace tarnel::launcher {

namespace {

// Longer than the gap between the focus loss and the click that caused it; shorter than a
// deliberate second click.
constexpr qint64 kClickAfterFocusLossMs = 300;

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
    _window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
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
    QScreen *const screen = screenHolding(icon);
    if (screen != nullptr) {
        _window->setScreen(screen);
        _window->setPosition(popoverPosition(icon, screen->availableGeometry(), kContentSize));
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
    if (!_window || _window->isActive() || !_window->isVisible())
        return;
    _sinceFocusLoss.start();
    _cursorAtFocusLoss = QCursor::pos(_window->screen());
    _window->hide();
}

} // namespace tarnel::launcher
