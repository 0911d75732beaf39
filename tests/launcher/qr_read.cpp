// Whether a picture shows the QR code of an account's link, exactly as the program writes it:
// qr_read FILE.png SECRET ISSUER ACCOUNT. Exit 0 when one code of the picture is that link and
// reads back to that account, 1 when none is, 2 on a picture it cannot open. Says how many codes
// it found, never what they hold: the link carries the secret.
#include "otp_link.h"
#include "otp_link_writer.h"
#include "qr_decoder.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fputs("usage: qr_read FILE.png SECRET ISSUER ACCOUNT\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QImage picture =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_Grayscale8);
    if (picture.isNull()) {
        std::fputs("qr_read: the picture cannot be read\n", stderr);
        return 2;
    }
    const QString secret = QString::fromUtf8(argv[2]);
    const QString issuer = QString::fromUtf8(argv[3]);
    const QString account = QString::fromUtf8(argv[4]);
    const QString link = tarnel::otpLinkOf(secret, issuer, account);
    const std::vector<QString> texts =
        tarnel::readQrTexts({.pixels = picture.constBits(),
                             .width = picture.width(),
                             .height = picture.height(),
                             .bytesPerLine = static_cast<int>(picture.bytesPerLine())});
    bool found = false;
    for (const QString &text : texts) {
        const std::optional<tarnel::OtpAccount> read = tarnel::parseOtpLink(text);
        found = found || (text == link && read && read->secret == secret &&
                          read->issuer == issuer && read->account == account);
    }
    std::printf("%zu code(s), %s\n", texts.size(), found ? "one is the link" : "none is the link");
    return found ? 0 : 1;
}
