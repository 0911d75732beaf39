#include "s3_gate.h"

#include <QTcpSocket>

namespace {

// One client's connection and the relay's own to the server, with what waits to be sent.
class Pipe final : public QObject
{
public:
    Pipe(QTcpSocket *client, quint16 target, const bool &held, S3Gate &gate)
        : QObject(&gate), _client(client), _held(held)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this] {
            _pending += _client->readAll();
            forward();
        });
        connect(&_upstream, &QTcpSocket::connected, this, &Pipe::forward);
        connect(&gate, &S3Gate::released, this, &Pipe::forward);
        connect(&_upstream, &QTcpSocket::readyRead, this,
                [this] { _client->write(_upstream.readAll()); });
        connect(client, &QTcpSocket::disconnected, this, [this] {
            _upstream.disconnectFromHost();
            deleteLater();
        });
        connect(&_upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        _upstream.connectToHost(QHostAddress::LocalHost, target);
    }

private:
    void forward()
    {
        if (_held || _upstream.state() != QAbstractSocket::ConnectedState || _pending.isEmpty())
            return;
        _upstream.write(_pending);
        _pending.clear();
    }

    QTcpSocket *const _client;
    QTcpSocket _upstream;
    const bool &_held;
    QByteArray _pending;
};

} // namespace

S3Gate::S3Gate(quint16 target, QObject *parent) : QObject(parent), _target(target)
{
    connect(&_server, &QTcpServer::newConnection, this, &S3Gate::relay);
    _server.listen(QHostAddress::LocalHost);
}

void S3Gate::setHeld(bool held)
{
    _held = held;
    if (!held)
        emit released();
}

int S3Gate::open() const
{
    // Every child is a pipe; one goes when its client has gone.
    return static_cast<int>(children().size());
}

void S3Gate::relay()
{
    while (QTcpSocket *const client = _server.nextPendingConnection()) {
        ++_accepted;
        new Pipe(client, _target, _held, *this);
    }
}
