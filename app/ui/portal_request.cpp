#include "portal_request.h"

#include "desktop_portal.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QUrl>
#include <QUuid>

namespace tarnel {

namespace {

// Where the portal puts the request it makes for a token of ours: the caller's unique name
// without its ':' and with '_' for '.', then the token.
QString requestPathFor(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    return portal::path() + QStringLiteral("/request/") + sender + u'/' + token;
}

} // namespace

PortalRequest::PortalRequest(QObject *parent) : QObject(parent), _bus(QDBusConnection::sessionBus())
{
    // A portal that goes away mid-request never answers.
    const auto *watcher = new QDBusServiceWatcher(
        portal::service(), _bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (_requestPath.isEmpty())
            return;
        stopListening();
        fail();
    });
}

PortalRequest::~PortalRequest()
{
    if (!_requestPath.isEmpty()) {
        _bus.send(QDBusMessage::createMethodCall(
            portal::service(), _requestPath, portal::requestInterface(), QStringLiteral("Close")));
        stopListening();
    }
}

bool PortalRequest::send(const QString &interface, const QString &method,
                         const QVariantList &arguments, QVariantMap options)
{
    if (_sent)
        return false;
    _sent = true;
    // The answer may come right after the call returns: listen before calling.
    const QString token = QStringLiteral("tarnel_") + QUuid::createUuid().toString(QUuid::Id128);
    if (!_bus.isConnected() || !listenAt(requestPathFor(_bus, token))) {
        QMetaObject::invokeMethod(this, &PortalRequest::fail, Qt::QueuedConnection);
        return true;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(portal::service(), portal::path(), interface, method);
    options.insert(QStringLiteral("handle_token"), token);
    call.setArguments(QVariantList(arguments) << options);
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalRequest::onCalled);
    return true;
}

std::optional<QString> PortalRequest::localFile(const QVariant &uri)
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

void PortalRequest::onCalled(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    if (_requestPath.isEmpty())
        return; // answered, or the portal went away, already
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        stopListening();
        fail();
        return;
    }
    // Portals older than handle_token choose the request's path themselves.
    const QString handle = reply.value().path();
    if (handle != _requestPath) {
        stopListening();
        if (!listenAt(handle))
            fail();
    }
}

bool PortalRequest::listenAt(const QString &requestPath)
{
    if (!_bus.connect(portal::service(), requestPath, portal::requestInterface(),
                      QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap))))
        return false;
    _requestPath = requestPath;
    return true;
}

void PortalRequest::stopListening()
{
    _bus.disconnect(portal::service(), _requestPath, portal::requestInterface(),
                    QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    _requestPath.clear();
}

void PortalRequest::onResponse(uint response, const QVariantMap &results)
{
    if (_requestPath.isEmpty())
        return;
    stopListening();
    _sent = false;
    emit answered(response, results);
}

void PortalRequest::fail()
{
    _sent = false;
    emit failed();
}

} // namespace tarnel
