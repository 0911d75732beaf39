#include "portal_screenshot.h"

#include "desktop_portal.h"
#include "qr_image.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace tarnel {

namespace {

enum Response : uint {
    Success = 0,
    Cancelled = 1,
};

// Where the portal puts the request it makes for a token of ours: the caller's unique name
// without its ':' and with '_' for '.', then the token.
QString requestPathFor(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    return portal::path() + QStringLiteral("/request/") + sender + u'/' + token;
}

// Only a file on this machine: another scheme or a host would have us fetch something.
std::optional<QString> localFile(const QVariant &uri)
{
    if (uri.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(uri.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("file") ||
        !(url.host().isEmpty() || url.host() == QStringLiteral("localhost")))
        return std::nullopt;
    QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

PortalScreenshot::PortalScreenshot(QObject *parent)
    : QObject(parent), _bus(QDBusConnection::sessionBus())
{
    // A portal that goes away mid-request never answers.
    const auto *watcher = new QDBusServiceWatcher(
        portal::service(), _bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (_requestPath.isEmpty())
            return;
        stopListening();
        finish(false);
    });
}

PortalScreenshot::~PortalScreenshot()
{
    // Takes the portal's question off the screen when nobody waits for its answer.
    if (!_requestPath.isEmpty()) {
        _bus.send(QDBusMessage::createMethodCall(
            portal::service(), _requestPath, portal::requestInterface(), QStringLiteral("Close")));
        stopListening();
    }
}

void PortalScreenshot::take()
{
    if (_busy)
        return;
    _busy = true;
    // The answer may come right after the call returns: listen before calling.
    const QString token = QStringLiteral("tarnel_") + QUuid::createUuid().toString(QUuid::Id128);
    if (!_bus.isConnected() || !listenAt(requestPathFor(_bus, token))) {
        QMetaObject::invokeMethod(
            this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }

    QDBusMessage call =
        QDBusMessage::createMethodCall(portal::service(), portal::path(),
                                       portal::screenshotInterface(), QStringLiteral("Screenshot"));
    const QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("modal"), true},
        {QStringLiteral("interactive"), false},
    };
    call << QString() << options;
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalScreenshot::onCalled);
}

void PortalScreenshot::onCalled(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    if (_requestPath.isEmpty())
        return; // answered, or the portal went away, already
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        stopListening();
        finish(false);
        return;
    }
    // Portals older than handle_token choose the request's path themselves.
    const QString handle = reply.value().path();
    if (handle != _requestPath) {
        stopListening();
        if (!listenAt(handle))
            finish(false);
    }
}

bool PortalScreenshot::listenAt(const QString &requestPath)
{
    if (!_bus.connect(portal::service(), requestPath, portal::requestInterface(),
                      QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap))))
        return false;
    _requestPath = requestPath;
    return true;
}

void PortalScreenshot::stopListening()
{
    _bus.disconnect(portal::service(), _requestPath, portal::requestInterface(),
                    QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    _requestPath.clear();
}

void PortalScreenshot::onResponse(uint response, const QVariantMap &results)
{
    if (_requestPath.isEmpty())
        return;
    stopListening();
    if (response == Cancelled) {
        finish(true);
        return;
    }
    const std::optional<QString> path =
        response == Success ? localFile(results.value(QStringLiteral("uri"))) : std::nullopt;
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
