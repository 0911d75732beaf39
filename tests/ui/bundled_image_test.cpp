#include "bundled_image.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QString>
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

// The image-format plugins this process has loaded, by file name.
QSet<QString> loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QSet<QString> plugins;
    if (!maps.open(QIODevice::ReadOnly))
        return plugins;
    static const QRegularExpression plugin(QStringLiteral("/imageformats/([^/\\s]+)$"));
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (const auto match = plugin.match(QString::fromLocal8Bit(line)); match.hasMatch())
            plugins.insert(match.captured(1));
    }
    return plugins;
}

// A reader that guesses loads every image plugin to ask it; ours loads the one of the format,
// if the format has one (PNG is Qt's own). In a process of its own, which has loaded none yet.
TEST(BundledImageDeathTest, LoadsNoOtherImagePlugin)
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc/self/maps here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool read =
                !readBundledImage(QStringLiteral("logo.png"), QSize(68, 68)).isNull() &&
                !readBundledImage(QStringLiteral("bar.jpg"), QSize(340, 0)).isNull();
            const QSet<QString> loaded = loadedImagePlugins();
            for (const QString &name : loaded)
                std::cerr << "loaded " << name.toStdString() << '\n';
            std::_Exit(read && loaded == QSet<QString>{QStringLiteral("libqjpeg.so")} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
