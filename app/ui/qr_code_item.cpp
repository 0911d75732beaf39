#include "qr_code_item.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

void wipeModules(QrMatrix &matrix)
{
    std::fill(matrix.dark.begin(), matrix.dark.end(), std::uint8_t{0});
    matrix.dark.clear();
    matrix.dark.shrink_to_fit();
    matrix.size = 0;
}

} // namespace

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // The quiet zone and the light modules: white whatever the theme, as readers expect.
    setFillColor(Qt::white);
    setOpaquePainting(true);
    // Pixels to pixels: a smoothed texture would blur the modules' edges.
    setSmooth(false);
    setAntialiasing(false);
    setMipmap(false);
}

QrCodeItem::~QrCodeItem()
{
    wipeModules(_matrix);
}

void QrCodeItem::setMatrix(QrMatrix matrix)
{
    wipeModules(_matrix);
    _matrix = std::move(matrix);
    emit matrixChanged();
    emit modulePixelsChanged();
    update();
}

void QrCodeItem::clear()
{
    if (_matrix.size == 0 && _matrix.dark.empty())
        return;
    wipeModules(_matrix);
    emit matrixChanged();
    emit modulePixelsChanged();
    // Drawn again white: what the last picture held goes with it.
    update();
}

qreal QrCodeItem::pixelRatio() const
{
    if (const QQuickWindow *const shown = window())
        return shown->effectiveDevicePixelRatio();
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

int QrCodeItem::sideInDevicePixels() const
{
    const qreal ratio = pixelRatio();
    return static_cast<int>(std::floor(std::min(width(), height()) * ratio + 1e-6));
}

int QrCodeItem::modulePixels() const
{
    if (_matrix.size == 0)
        return 0;
    return std::max(1, sideInDevicePixels() / (_matrix.size + 2 * kQuietZone));
}

int QrCodeItem::largestReadable() const
{
    return std::max(0, sideInDevicePixels() / kReadableModulePixels - 2 * kQuietZone);
}

void QrCodeItem::paint(QPainter *painter)
{
    if (_matrix.size == 0 || _matrix.dark.size() != static_cast<std::size_t>(_matrix.size) *
                                                        static_cast<std::size_t>(_matrix.size))
        return;
    const qreal ratio = pixelRatio();
    const int module = modulePixels();
    const int total = module * (_matrix.size + 2 * kQuietZone);
    // In device pixels of the item's texture, so every module edge falls between two pixels.
    const int left = (static_cast<int>(std::floor(width() * ratio + 1e-6)) - total) / 2;
    const int top = (static_cast<int>(std::floor(height() * ratio + 1e-6)) - total) / 2;
    QImage picture(total, total, QImage::Format_Grayscale8);
    picture.fill(0xff);
    for (int y = 0; y < _matrix.size; ++y) {
        for (int x = 0; x < _matrix.size; ++x) {
            if (!_matrix.isDark(x, y))
                continue;
            for (int row = 0; row < module; ++row) {
                std::uint8_t *const line = picture.scanLine((y + kQuietZone) * module + row);
                std::fill_n(line + static_cast<std::ptrdiff_t>(x + kQuietZone) * module, module,
                            std::uint8_t{0});
            }
        }
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The painter counts in the item's units; the picture's pixels are the device's.
    painter->drawImage(QRectF(left / ratio, top / ratio, total / ratio, total / ratio), picture);
    painter->restore();
    // The pattern may carry a secret: nothing of it stays in this buffer.
    picture.fill(0);
}

void QrCodeItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        emit modulePixelsChanged();
}

void QrCodeItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        emit modulePixelsChanged();
}

} // namespace tarnel
