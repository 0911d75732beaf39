#pragma once

#include "qml_context.h"
#include "qr_code_item.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace tarnel {

// An element that draws secrets as a QR code into an item of the screen's: what it shows is
// cleared, the item's modules wiped, when it is told to and at the lock.
class QrCodeOwner : public tarnel::ContextElement
{
    Q_OBJECT
    QML_ANONYMOUS
    // Where the code is drawn.
    Q_PROPERTY(tarnel::QrCodeItem *code READ code WRITE setCode NOTIFY codeChanged)

public:
    using ContextElement::ContextElement;

    void componentComplete() override;

    [[nodiscard]] QrCodeItem *code() const { return _code; }
    void setCode(QrCodeItem *code);

    Q_INVOKABLE virtual void clear() = 0;

signals:
    void codeChanged();

protected:
    QPointer<QrCodeItem> _code;
};

} // namespace tarnel
