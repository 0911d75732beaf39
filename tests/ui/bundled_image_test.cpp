#include "bundled_image.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <tuple>

using namespace tarnel;

namespace {

// The sizes the screens ask for: a width alone (the PIN screen's background, also wider than the
// file when the window is), a square box (the logos), a box of other proportions.
TEST(BundledImage, ScaledKeepingItsProportions)
{
    const std::tuple<const char *, QSize, QSize> cases[] = {
        {"logo.png", QSize(), QSize(256, 256)},
        {"logo.png", QSize(68, 68), QSize(68, 68)},
        {"logo.png", QSize(36, 0), QSize(36, 36)},
        {"bar.jpg", QSize(), QSize(680, 1000)},
        {"bar.jpg", QSize(340, 0), QSize(340, 500)},
        {"bar.jpg", QSize(0, 500), QSize(340, 500)},
        {"bar.jpg", QSize(340, 340), QSize(231, 340)},
        {"bar.jpg", QSize(1360, 0), QSize(1360, 2000)},
    };
    for (const auto &[name, asked, expected] : cases) {
        const QImage image = readBundledImage(QString::fromLatin1(name), asked);
        EXPECT_EQ(image.size(), expected)
            << name << " asked " << asked.width() << "x" << asked.height();
    }
}

// Only a picture of ours, in the format its name says.
TEST(BundledImage, NothingButAPictureOfOursByItsName)
{
    for (const char *name : {"", "nothing.png", "../images/logo.png", "images/logo.png",
                             ":/App/images/logo.png", "..\\images\\logo.png", "logo.jpg", "logo"})
        EXPECT_TRUE(readBundledImage(QString::fromLatin1(name)).isNull()) << name;
}

TEST(BundledImage, TheProviderTellsTheSizeItGives)
{
    BundledImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("bar.jpg"), &size, QSize(340, 0));
    EXPECT_EQ(image.size(), QSize(340, 500));
    EXPECT_EQ(size, QSize(340, 500));
    EXPECT_TRUE(provider.requestImage(QStringLiteral("none.png"), &size, QSize()).isNull());
}

// The same picture as Qt's own JPEG reader gives, colours included.
TEST(BundledImage, TheJpegReadsAsQtReadsIt)
{
    for (const QSize size : {QSize(), QSize(340, 0)}) {
        const QImage ours = readBundledImage(QStringLiteral("bar.jpg"), size);
        QImageReader reader(QStringLiteral(":/App/images/bar.jpg"), "jpg");
        if (size.isValid())
            reader.setScaledSize(ours.size());
        const QImage qts = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), qts.size());
        qint64 total = 0;
        int worst = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = qts.pixel(x, y);
                for (const int d :
                     {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    total += std::abs(d);
                    worst = std::max(worst, std::abs(d));
                }
            }
        }
        const double mean = static_cast<double>(total) / (3.0 * ours.width() * ours.height());
        EXPECT_LT(mean, 1.0) << ours.width();
        EXPECT_LE(worst, 24) << ours.width();
    }
}

// The image-format plugins and the JPEG libraries this process has mapped, by file name.
QSet<QString> loadedImageCode()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QSet<QString> loaded;
    if (!maps.open(QIODevice::ReadOnly))
        return loaded;
    static const QRegularExpression code(
        QStringLiteral("/(imageformats/[^/\\s]+|libjpeg[^/\\s]*\\.so[.0-9]*)$"));
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (const auto match = code.match(QString::fromLocal8Bit(line)); match.hasMatch())
            loaded.insert(match.captured(1));
    }
    return loaded;
}

// A reader that guesses loads every image plugin to ask it; ours loads none for our pictures (PNG
// is Qt's own), and the JPEG's libjpeg is let go once the picture is read. In a process of its
// own, which has loaded none yet.
TEST(BundledImageDeathTest, LoadsNoImagePluginAndLetsLibjpegGo)
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc/self/maps here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool read =
                !readBundledImage(QStringLiteral("logo.png"), QSize(68, 68)).isNull() &&
                !readBundledImage(QStringLiteral("bar.jpg"), QSize(340, 0)).isNull();
            const QSet<QString> loaded = loadedImageCode();
            for (const QString &name : loaded)
                std::cerr << "loaded " << name.toStdString() << '\n';
            std::_Exit(read && loaded.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
