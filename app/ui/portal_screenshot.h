#pragma once

#include "off_thread.h"
#include "portal_request.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace tarnel {

// A screenshot through the desktop portal, where programs may not read the screen themselves
// (Wayland). The portal asks the user, writes the picture to a file and tells where; we read
// that file with the bounds of any picked image, off the UI thread.
class PortalScreenshot : public QObject
{
    Q_OBJECT

public:
    // Talks to the portal on the session bus.
    explicit PortalScreenshot(QObject *parent = nullptr);

    // Asks the portal; ends in exactly one of the signals. A call while a request is open
    // adds nothing: that request's answer serves it.
    void take();

signals:
    void taken(const QImage &screenshot);
    // cancelled: the user said no; otherwise the portal failed or gave nothing we can read.
    void failed(bool cancelled);

private:
    void onAnswered(uint response, const QVariantMap &results);
    void loadFile(const QString &path);
    void finish(bool cancelled);

    PortalRequest _request;
    OffThread _loading{this};
    bool _busy = false; // from take() until a signal
};

} // namespace tarnel
