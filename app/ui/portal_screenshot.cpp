#include "portal_screenshot.h"

#include "desktop_portal.h"
#include "qr_image.h"

#include <optional>

namespace tarnel {

PortalScreenshot::PortalScreenshot(QObject *parent) : QObject(parent)
{
    connect(&_request, &PortalRequest::answered, this, &PortalScreenshot::onAnswered);
    connect(&_request, &PortalRequest::failed, this, [this] { finish(false); });
}

void PortalScreenshot::take()
{
    if (_busy)
        return;
    _busy = true;
    const QVariantMap options{
        {QStringLiteral("modal"), true},
        {QStringLiteral("interactive"), false},
    };
    _request.send(portal::screenshotInterface(), QStringLiteral("Screenshot"), {QString()},
                  options);
}

void PortalScreenshot::onAnswered(uint response, const QVariantMap &results)
{
    if (response == PortalRequest::Cancelled) {
        finish(true);
        return;
    }
    const std::optional<QString> path =
        response == PortalRequest::Success
            ? PortalRequest::localFile(results.value(QStringLiteral("uri")))
            : std::nullopt;
    if (!path) {
        finish(false);
        return;
    }
    loadFile(*path);
}

void PortalScreenshot::loadFile(const QString &path)
{
    using Loaded = std::optional<QImage>;
    const bool started = _loading.run<Loaded>(
        [path](const std::stop_token &stop) { return readImageFile(path, stop); },
        [this](const Loaded &image) {
            if (!image) {
                finish(false);
                return;
            }
            _busy = false;
            emit taken(*image);
        });
    if (!started)
        finish(false);
}

void PortalScreenshot::finish(bool cancelled)
{
    _busy = false;
    emit failed(cancelled);
}

} // namespace tarnel
