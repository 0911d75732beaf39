#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

namespace tarnel::jpeg {

// A JPEG decoded by libjpeg opened for it and closed again. The PIN panel's picture is the only
// JPEG the program draws of its own; read through Qt's plugin, libjpeg would stay mapped, half
// a megabyte, for as long as the program runs. sizeFor gives the size wanted from the picture's
// own; the decoder scales by eighths on the way and smoothly after. A null image when the data
// is no JPEG, or libjpeg cannot be had.
[[nodiscard]] QImage decode(const QByteArray &data, const std::function<QSize(QSize)> &sizeFor);

} // namespace tarnel::jpeg
