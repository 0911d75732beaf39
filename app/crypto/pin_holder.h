#pragma once

#include <QObject>
#include <QString>

namespace tarnel {

// The PIN the program is unlocked with: empty while locked. Memory only; the envelope's key comes
// from it. One per application context; the context is the process-wide owner.
class PinHolder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] const QString &pin() const { return _pin; }
    void setPin(const QString &pin);

signals:
    void pinChanged();

private:
    QString _pin;
};

} // namespace tarnel
