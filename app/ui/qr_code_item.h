#pragma once

#include "qr_encoder.h"

#include <QQuickPaintedItem>
#include <QtQmlIntegration>

namespace tarnel {

// A QR code on screen: dark modules on white in every theme, each module a square of whole
// device pixels, with the quiet zone of four modules that readers need, as large as the item
// allows and centred in it. Its modules come from C++ alone (they may carry a secret) and are
// wiped when it is cleared or goes.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    // The code's side in modules, without the quiet zone; 0 when it shows none.
    Q_PROPERTY(int modules READ modules NOTIFY matrixChanged)
    // Device pixels a module takes at the item's size now.
    Q_PROPERTY(int modulePixels READ modulePixels NOTIFY modulePixelsChanged)

public:
    static constexpr int kQuietZone = 4;
    // Fewer device pixels a module and a phone's camera may not read the code off a screen.
    static constexpr int kReadableModulePixels = 3;

    explicit QrCodeItem(QQuickItem *parent = nullptr);
    ~QrCodeItem() override;
    QrCodeItem(const QrCodeItem &) = delete;
    QrCodeItem &operator=(const QrCodeItem &) = delete;

    // Shows the code; the item keeps the modules until clear().
    void setMatrix(QrMatrix matrix);
    void clear();

    [[nodiscard]] int modules() const { return _matrix.size; }
    [[nodiscard]] int modulePixels() const;
    // The largest code (modules a side) that the item's size draws at kReadableModulePixels.
    [[nodiscard]] int largestReadable() const;

    void paint(QPainter *painter) override;

signals:
    void matrixChanged();
    void modulePixelsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    [[nodiscard]] qreal pixelRatio() const;
    // The item's shorter side in whole device pixels.
    [[nodiscard]] int sideInDevicePixels() const;

    QrMatrix _matrix;
};

} // namespace tarnel
