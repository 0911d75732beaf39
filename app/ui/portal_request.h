#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class QDBusPendingCallWatcher;

namespace tarnel {

// One request to the desktop portal (xdg-desktop-portal): a call on one of its interfaces, then
// the answer its request object sends, which may come long after (the portal asks the user).
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    enum Response : uint {
        Success = 0,
        Cancelled = 1,
    };

    // Talks to the portal on the session bus.
    explicit PortalRequest(QObject *parent = nullptr);
    // Takes the portal's question off the screen when nobody waits for its answer.
    ~PortalRequest() override;
    PortalRequest(const PortalRequest &) = delete;
    PortalRequest &operator=(const PortalRequest &) = delete;

    // Calls the method with the arguments, then the options (with a handle token of ours added);
    // ends in exactly one of the signals. False, with no signal, while a request is open.
    bool send(const QString &interface, const QString &method, const QVariantList &arguments,
              QVariantMap options);
    [[nodiscard]] bool isOpen() const { return !_requestPath.isEmpty(); }

    // A file on this machine named by a URI of the answer: another scheme or a host would have
    // us fetch something.
    [[nodiscard]] static std::optional<QString> localFile(const QVariant &uri);

signals:
    void answered(uint response, const QVariantMap &results);
    // No portal, the call refused, or the portal gone before it answered.
    void failed();

private slots:
    void onResponse(uint response, const QVariantMap &results);

private:
    void onCalled(QDBusPendingCallWatcher *call);
    [[nodiscard]] bool listenAt(const QString &requestPath);
    void stopListening();
    void fail();

    QDBusConnection _bus;
    QString _requestPath; // the request whose answer we wait for; empty when none
    bool _sent = false;   // from send() until a signal
};

} // namespace tarnel
