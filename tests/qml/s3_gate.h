#pragma once

#include <QObject>
#include <QTcpServer>

// A relay on loopback in front of the test's S3 server. While it is held, what clients send
// waits in the relay, so a transfer can be caught half way, as on a slow network; answers pass
// as they come.
class S3Gate final : public QObject
{
    Q_OBJECT

public:
    S3Gate(quint16 target, QObject *parent);

    [[nodiscard]] quint16 port() const { return _server.serverPort(); }
    void setHeld(bool held);
    // Connections accepted so far, and those still open.
    [[nodiscard]] int accepted() const { return _accepted; }
    [[nodiscard]] int open() const;

signals:
    void released();

private:
    void relay();

    QTcpServer _server;
    const quint16 _target;
    bool _held = false;
    int _accepted = 0;
};
