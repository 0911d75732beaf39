#pragma once

#include "screen_grab.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace tarnel {

class PortalScreenshot;

// Every screen as a picture, at device pixels. Where programs may read the screen (X11, and
// any platform but Wayland) each screen is grabbed directly; on Wayland the desktop portal
// takes the screenshot and asks the user first.
class ScreenCapture final : public QObject, public ScreenGrab
{
    Q_OBJECT

public:
    enum class Method {
        Automatic, // the portal on Wayland, else direct
        Direct,
        Portal,
    };

    // A window the caller has just hidden takes a moment to leave the screen, longer under
    // a compositor that fades it out.
    static constexpr std::chrono::milliseconds kSettle{300};

    explicit ScreenCapture(QObject *parent = nullptr);
    // The settle time applies to direct grabs; the portal takes its own time.
    ScreenCapture(Method method, std::chrono::milliseconds settle, QObject *parent = nullptr);

    // Ends in exactly one of the signals; a call while a capture runs adds nothing.
    void capture();
    // The same, answered through done.
    void capture(Done done) override;

signals:
    void captured(const QList<QImage> &screens);
    // cancelled: the user refused the portal's question.
    void failed(bool cancelled);

private:
    void grabScreens();

    bool _viaPortal;
    Done _done;
    bool _busy = false;
    QTimer _settle;
    PortalScreenshot *_portal = nullptr;
};

} // namespace tarnel
