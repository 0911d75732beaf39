#include "screen_capture.h"

#include "portal_screenshot.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace tarnel {

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace

ScreenCapture::ScreenCapture(QObject *parent) : ScreenCapture(Method::Automatic, kSettle, parent) {}

ScreenCapture::ScreenCapture(Method method, std::chrono::milliseconds settle, QObject *parent)
    : QObject(parent),
      _viaPortal(method == Method::Portal || (method == Method::Automatic && onWayland()))
{
    _settle.setSingleShot(true);
    _settle.setInterval(settle);
    connect(&_settle, &QTimer::timeout, this, &ScreenCapture::grabScreens);
    // Whoever asked through capture(done) hears the one answer.
    connect(this, &ScreenCapture::captured, this, [this](const QList<QImage> &screens) {
        if (const Done done = std::exchange(_done, {}))
            done(screens, false);
    });
    connect(this, &ScreenCapture::failed, this, [this](bool cancelled) {
        if (const Done done = std::exchange(_done, {}))
            done(std::nullopt, cancelled);
    });
    if (_viaPortal) {
        _portal = new PortalScreenshot(this);
        connect(_portal, &PortalScreenshot::taken, this, [this](const QImage &screenshot) {
            _busy = false;
            emit captured({screenshot});
        });
        connect(_portal, &PortalScreenshot::failed, this, [this](bool cancelled) {
            _busy = false;
            emit failed(cancelled);
        });
    }
}

void ScreenCapture::capture()
{
    if (_busy)
        return;
    _busy = true;
    if (_viaPortal)
        _portal->take();
    else
        _settle.start();
}

void ScreenCapture::capture(Done done)
{
    if (_busy) {
        done(std::nullopt, false);
        return;
    }
    _done = std::move(done);
    capture();
}

void ScreenCapture::grabScreens()
{
    // Window 0 is the whole screen; the pixmap keeps the screen's device pixels and scale.
    QList<QImage> screens;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QPixmap grab = screen->grabWindow(0);
        if (!grab.isNull())
            screens.append(grab.toImage());
    }
    _busy = false;
    if (screens.isEmpty())
        emit failed(false);
    else
        emit captured(screens);
}

} // namespace tarnel
