// Writes the picture of a QR code holding a text: qr_png TEXT FILE.png
#include "qr_picture.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: qr_png TEXT FILE.png\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QImage picture = tarnel::test::qrPicture(QString::fromUtf8(argv[1]), 6);
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
