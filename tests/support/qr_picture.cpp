#include "qr_picture.h"

#include "qr_pictures.h"

#include <QPainter>

namespace tarnel::test {

QImage qrPicture(const QString &text, int scale)
{
    const testing::QrModules code = testing::encodeQr(text.toStdString());
    if (code.size == 0)
        return {};
    constexpr int kQuiet = 4;
    const int side = (code.size + 2 * kQuiet) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (code.at(x, y))
                painter.fillRect((x + kQuiet) * scale, (y + kQuiet) * scale, scale, scale,
                                 Qt::black);
        }
    }
    return image;
}

} // namespace tarnel::test
