#include "desktop_portal.h"
#include "off_thread.h"
#include "portal_file_chooser.h"
#include "portal_screenshot.h"
#include "qr_image.h"
#include "qr_pictures.h"
#include "screen_capture.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnel;
using namespace tarnel::testing;

namespace {

const std::string kLink =
    "otpauth://totp/Example:alice@example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example";
const std::string kOtherLink = "otpauth://totp/Bank:bob?secret=GEZDGNBVGY3TQOJQ&issuer=Bank";

std::vector<std::string> sorted(const std::vector<QString> &texts)
{
    std::vector<std::string> result;
    for (const QString &text : texts)
        result.push_back(text.toStdString());
    std::sort(result.begin(), result.end());
    return result;
}

QImage toQImage(const LumaPicture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.bytesPerLine,
                    picture.width, image.scanLine(y));
    }
    return image;
}

QImage codeImage(const std::string &text, int module, int width = 400, int height = 360)
{
    LumaPicture picture(width, height);
    drawCode(picture, encodeQr(text), width / 2.0, height / 2.0, module);
    return toQImage(picture);
}

// Black modules on nothing: the light parts are fully transparent black, as some tools
// export a code.
QImage transparentCode(const std::string &text)
{
    const QImage luma = codeImage(text, 4);
    QImage image(luma.size(), QImage::Format_ARGB32);
    for (int y = 0; y < luma.height(); ++y) {
        for (int x = 0; x < luma.width(); ++x)
            image.setPixel(x, y, qGray(luma.pixel(x, y)) < 128 ? qRgba(0, 0, 0, 255) : 0);
    }
    return image;
}

bool eventually(const std::function<bool()> &condition, int milliseconds = 10'000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// From grabs to texts

TEST(QrScreens, EveryScreenIsReadAtItsDevicePixels)
{
    // A HiDPI screen whose code has modules two device pixels wide, starting on an odd pixel:
    // any smooth scaling to the logical size averages each module with its neighbour.
    LumaPicture hiDpi = screenshotLike(2560, 1440, 3);
    drawCode(hiDpi, encodeQr(kLink), 2000, 1000, 2);
    QImage first = toQImage(hiDpi).convertToFormat(QImage::Format_RGB32);
    first.setDevicePixelRatio(2);

    LumaPicture plain = screenshotLike(1920, 1080, 4);
    drawCode(plain, encodeQr(kOtherLink), 300, 700, 3);
    const QImage second = toQImage(plain).convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QImage third = toQImage(screenshotLike(1280, 1024, 5));
    third.setDevicePixelRatio(1.5);

    // The fixture shows the fault it guards against.
    ASSERT_TRUE(readQrTexts(first.scaled(first.deviceIndependentSize().toSize(),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                    .empty());

    EXPECT_EQ(sorted(readQrTextsOnScreens({first, second, third})),
              sorted({QString::fromStdString(kLink), QString::fromStdString(kOtherLink)}));
}

TEST(QrScreens, MirroredScreensGiveTheCodeOnce)
{
    const QImage screen = codeImage(kLink, 3, 1280, 800);
    EXPECT_EQ(readQrTextsOnScreens({screen, screen}), std::vector{QString::fromStdString(kLink)});
}

TEST(QrScreens, NoScreensNoCodes)
{
    EXPECT_TRUE(readQrTextsOnScreens({}).empty());
    EXPECT_TRUE(readQrTextsOnScreens({QImage()}).empty());
}

struct FormatCase
{
    const char *name;
    std::function<QImage()> image;
};

void PrintTo(const FormatCase &c, std::ostream *out)
{
    *out << c.name;
}

class QrImageFormats : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(QrImageFormats, AreReadAsTheyShow)
{
    EXPECT_EQ(sorted(readQrTexts(GetParam().image())), std::vector{kLink});
}

QImage inFormat(QImage::Format format)
{
    return codeImage(kLink, 3).convertToFormat(format);
}

INSTANTIATE_TEST_SUITE_P(
    QrImage, QrImageFormats,
    ::testing::Values(FormatCase{"Grayscale8", [] { return inFormat(QImage::Format_Grayscale8); }},
                      FormatCase{"Rgb32", [] { return inFormat(QImage::Format_RGB32); }},
                      FormatCase{"Rgb888", [] { return inFormat(QImage::Format_RGB888); }},
                      FormatCase{"Argb32Premultiplied",
                                 [] { return inFormat(QImage::Format_ARGB32_Premultiplied); }},
                      FormatCase{"Mono", [] { return inFormat(QImage::Format_Mono); }},
                      FormatCase{"Indexed8", [] { return inFormat(QImage::Format_Indexed8); }},
                      FormatCase{"TransparentBackground", [] { return transparentCode(kLink); }},
                      FormatCase{"TransparentPremultiplied",
                                 [] {
                                     return transparentCode(kLink).convertToFormat(
                                         QImage::Format_ARGB32_Premultiplied);
                                 }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Image files the user picks

struct FileCase
{
    const char *name;
    // Makes the file in the folder; answers the path to open.
    std::function<QString(const QDir &)> make;
    // Nothing: the file is not a readable image.
    std::optional<std::vector<std::string>> expected;
};

void PrintTo(const FileCase &c, std::ostream *out)
{
    *out << c.name;
}

QString written(const QDir &folder, const QString &name, const QImage &image,
                const QByteArray &format, int quality = -1)
{
    const QString path = folder.filePath(name);
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(writer.errorString().toStdString());
    return path;
}

QString withBytes(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the fixture");
    return path;
}

QString fifo(const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    return path;
}

QString linkTo(const QDir &folder, const QString &target)
{
    const QString path = folder.filePath(QStringLiteral("link.png"));
    if (!QFile::link(target, path))
        throw std::runtime_error("cannot make the link");
    return path;
}

// A drawing whose picture is read from the path: a FIFO there blocks its reader for good.
QByteArray drawingOf(const QString &imagePath)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
           "width='400' height='400'><image width='400' height='400' xlink:href='" +
           QFile::encodeName(imagePath) + "'/></svg>";
}

// A hundred-odd kilobytes that unpack to 128 MiB of drawing.
QByteArray svgzBomb()
{
    QProcess gzip;
    gzip.start(QStringLiteral("/bin/gzip"), {QStringLiteral("-c")});
    if (!gzip.waitForStarted())
        throw std::runtime_error("gzip does not start");
    gzip.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><desc>");
    const QByteArray spaces(1024 * 1024, ' ');
    for (int i = 0; i < 128; ++i) {
        gzip.write(spaces);
        gzip.waitForBytesWritten(-1);
    }
    gzip.write("</desc></svg>");
    gzip.closeWriteChannel();
    if (!gzip.waitForFinished(60'000))
        throw std::runtime_error("gzip does not end");
    return gzip.readAllStandardOutput();
}

class QrImageFiles : public ::testing::TestWithParam<FileCase>
{
protected:
    QTemporaryDir _folder;
};

TEST_P(QrImageFiles, AreReadOrRefused)
{
    ASSERT_TRUE(_folder.isValid());
    const FileCase &c = GetParam();
    const QString path = c.make(QDir(_folder.path()));
    const auto texts = readQrTextsInFile(path);
    ASSERT_EQ(texts.has_value(), c.expected.has_value());
    if (texts) {
        EXPECT_EQ(sorted(*texts), *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    QrImage, QrImageFiles,
    ::testing::Values(
        FileCase{"Png",
                 [](const QDir &d) {
                     return written(d, QStringLiteral("code.png"), codeImage(kLink, 3), "png");
                 },
                 std::vector{kLink}},
        FileCase{"WebP",
                 [](const QDir &d) {
                     return written(d, QStringLiteral("code.webp"), codeImage(kLink, 4), "webp",
                                    90);
                 },
                 std::vector{kLink}},
        FileCase{"Jpeg",
                 [](const QDir &d) {
                     return written(d, QStringLiteral("code.jpg"), codeImage(kLink, 4), "jpeg", 85);
                 },
                 std::vector{kLink}},
        FileCase{"TransparentPng",
                 [](const QDir &d) {
                     return written(d, QStringLiteral("clear.png"), transparentCode(kLink), "png");
                 },
                 std::vector{kLink}},
        FileCase{"NameSaysPngContentIsWebP",
                 [](const QDir &d) {
                     const QString path =
                         written(d, QStringLiteral("a.webp"), codeImage(kLink, 4), "webp", 100);
                     const QString renamed = d.filePath(QStringLiteral("really.png"));
                     QFile::rename(path, renamed);
                     return renamed;
                 },
                 std::vector{kLink}},
        FileCase{"LinkToPng",
                 [](const QDir &d) {
                     return linkTo(
                         d, written(d, QStringLiteral("target.png"), codeImage(kLink, 3), "png"));
                 },
                 std::vector{kLink}},
        FileCase{"PngWithoutCode",
                 [](const QDir &d) {
                     return written(d, QStringLiteral("plain.png"),
                                    toQImage(screenshotLike(800, 600, 1)), "png");
                 },
                 std::vector<std::string>{}},
        FileCase{"Fifo", [](const QDir &d) { return fifo(d, QStringLiteral("pipe.png")); },
                 std::nullopt},
        FileCase{"LinkToFifo",
                 [](const QDir &d) { return linkTo(d, fifo(d, QStringLiteral("pipe"))); },
                 std::nullopt},
        FileCase{"Directory",
                 [](const QDir &d) {
                     d.mkdir(QStringLiteral("folder.png"));
                     return d.filePath(QStringLiteral("folder.png"));
                 },
                 std::nullopt},
        FileCase{"Missing", [](const QDir &d) { return d.filePath(QStringLiteral("none.png")); },
                 std::nullopt},
        FileCase{"Empty",
                 [](const QDir &d) { return withBytes(d, QStringLiteral("empty.png"), {}); },
                 std::nullopt},
        FileCase{"Garbage",
                 [](const QDir &d) {
                     return withBytes(d, QStringLiteral("garbage.png"),
                                      QByteArray(100'000, '\x5a'));
                 },
                 std::nullopt},
        FileCase{"TruncatedPngHeader",
                 [](const QDir &d) {
                     QFile png(written(d, QStringLiteral("whole.png"), codeImage(kLink, 3), "png"));
                     png.open(QIODevice::ReadOnly);
                     return withBytes(d, QStringLiteral("cut.png"), png.read(20));
                 },
                 std::nullopt},
        // A readable picture followed by more bytes than any picture we take.
        FileCase{"OverTheByteBound",
                 [](const QDir &d) {
                     const QString path =
                         written(d, QStringLiteral("big.png"), codeImage(kLink, 3), "png");
                     QFile::resize(path, kMaxImageFileBytes + 1);
                     return path;
                 },
                 std::nullopt},
        // Drawings are never read, whatever they are named: their reader loads the files they
        // point at, and unpacks an SVGZ whole.
        FileCase{"DrawingOfAFifo",
                 [](const QDir &d) {
                     return withBytes(d, QStringLiteral("code.svg"),
                                      drawingOf(fifo(d, QStringLiteral("pipe"))));
                 },
                 std::nullopt},
        FileCase{"DrawingOfAFifoNamedPng",
                 [](const QDir &d) {
                     return withBytes(d, QStringLiteral("code.png"),
                                      drawingOf(fifo(d, QStringLiteral("pipe"))));
                 },
                 std::nullopt},
        FileCase{
            "SvgzBomb",
            [](const QDir &d) { return withBytes(d, QStringLiteral("code.svgz"), svgzBomb()); },
            std::nullopt},
        // A small file that unpacks to more pixels than any screen has.
        FileCase{"OverThePixelBound",
                 [](const QDir &d) {
                     QImage huge(8200, 4200, QImage::Format_Mono);
                     huge.fill(1);
                     return written(d, QStringLiteral("huge.png"), huge, "png");
                 },
                 std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Every format offered is one whose pictures are read, by their content alone; drawings and TGA
// (which the icon reader takes for its own) are not offered.
TEST(QrImageFormatsOffered, AreTheOnesRead)
{
    const QList<QByteArray> offered = readableImageFormats();
    for (const char *refused : {"svg", "svgz", "tga"})
        EXPECT_FALSE(offered.contains(refused)) << refused;
    for (const char *read : {"png", "jpeg", "webp", "gif", "bmp"})
        EXPECT_TRUE(offered.contains(read)) << read;
    const QImage code = codeImage(kLink, 4, 200, 200);
    for (const QByteArray &format : offered) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (!writer.canWrite())
            continue; // read-only formats (GIF, MNG) have no writer to make a sample
        ASSERT_TRUE(writer.write(code)) << format.constData();
        EXPECT_TRUE(readImageBytes(bytes).has_value()) << format.constData();
    }
    const QStringList types = readableImageMimeTypes();
    EXPECT_EQ(types.value(0), QStringLiteral("image/png"));
    for (const char *refused : {"image/svg+xml", "image/svg+xml-compressed", "image/x-tga"})
        EXPECT_FALSE(types.contains(QLatin1String(refused))) << refused;
}

TEST(QrImageBytes, AreReadWithinTheFileBounds)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(codeImage(kLink, 3).save(&buffer, "PNG"));
    const auto texts = readQrTextsInBytes(png);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(sorted(*texts), std::vector{kLink});

    EXPECT_FALSE(readImageBytes({}));
    EXPECT_FALSE(readImageBytes(drawingOf(QStringLiteral("/dev/zero"))));
    QByteArray padded = png;
    padded.append(QByteArray(kMaxImageFileBytes, '\0'));
    EXPECT_FALSE(readImageBytes(padded));
}

// A stop ends a reading with nothing, the picture half decoded or the code not looked for.
TEST(QrImageBytes, AStoppedReadingFindsNothing)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(codeImage(kLink, 3).save(&buffer, "PNG"));
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(readImageBytes(png, stopped.get_token()));
    EXPECT_TRUE(readQrTexts(codeImage(kLink, 3), stopped.get_token()).empty());
    EXPECT_TRUE(readQrTextsOnScreens({codeImage(kLink, 3)}, stopped.get_token()).empty());
}

// ---------------------------------------------------------------------------------------------
// Work off the UI thread

// Work that waits until the test lets it go, as a reader blocked on a FIFO would.
struct Latch
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

TEST(OffThread, AStuckPieceHoldsUpNeitherALaterOneNorItsOwnersEnd)
{
    Latch latch;
    std::optional<int> answered;
    bool stuckAnswered = false;
    {
        QObject owner;
        OffThread work(&owner);
        ASSERT_TRUE(work.run<int>(
            [released = latch.released](const std::stop_token &) {
                released.wait();
                return 1;
            },
            [&stuckAnswered](int) { stuckAnswered = true; }));
        ASSERT_TRUE(work.run<int>([](const std::stop_token &) { return 2; },
                                  [&answered](int value) { answered = value; }));
        EXPECT_TRUE(eventually([&answered] { return answered.has_value(); }));
        EXPECT_EQ(answered, std::optional<int>(2));
        // The owner goes while the first piece is still stuck: nothing waits for it.
    }
    latch.release.set_value();
    QTest::qWait(100);
    EXPECT_FALSE(stuckAnswered);
}

TEST(OffThread, AStoppedPieceNeverAnswers)
{
    Latch latch;
    QObject owner;
    OffThread work(&owner);
    std::promise<bool> sawStop;
    bool answered = false;
    ASSERT_TRUE(work.run<int>(
        [released = latch.released, &sawStop](const std::stop_token &stop) {
            released.wait();
            sawStop.set_value(stop.stop_requested());
            return 1;
        },
        [&answered](int) { answered = true; }));
    work.stopAll();
    latch.release.set_value();
    EXPECT_TRUE(sawStop.get_future().get());
    QTest::qWait(100);
    EXPECT_FALSE(answered);
}

// ---------------------------------------------------------------------------------------------
// The desktop portal, played by a script on this test's private session bus

struct PortalOutcome
{
    std::optional<QImage> taken;
    std::optional<bool> failedCancelled;
    int answers = 0;
};

class QrPortal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "needs a session bus: run under dbus-run-session";
        ASSERT_TRUE(_folder.isValid());
        // A folder name that must be percent-encoded in the URI.
        ASSERT_TRUE(QDir(_folder.path()).mkdir(QStringLiteral("shots of today")));
        _screenshot =
            written(QDir(_folder.filePath(QStringLiteral("shots of today"))),
                    QStringLiteral("screenshot.png"), codeImage(kLink, 3, 1280, 800), "png");
    }

    void TearDown() override
    {
        if (_portal.state() != QProcess::NotRunning) {
            _portal.kill();
            _portal.waitForFinished(5000);
        }
        ASSERT_TRUE(eventually([] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
                tarnel::portal::service());
        }));
    }

    void startPortal(const QStringList &arguments)
    {
        _portal.setProcessChannelMode(QProcess::ForwardedChannels);
        _portal.start(QStringLiteral("/usr/bin/python3"),
                      QStringList{QStringLiteral(TARNEL_MOCK_PORTAL)} + arguments);
        ASSERT_TRUE(_portal.waitForStarted(5000));
        ASSERT_TRUE(eventually([] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(tarnel::portal::service())
                .value();
        }));
    }

    [[nodiscard]] QString screenshotUri() const
    {
        return QUrl::fromLocalFile(_screenshot).toString(QUrl::FullyEncoded);
    }

    static PortalOutcome take()
    {
        PortalScreenshot portal;
        PortalOutcome outcome;
        QObject::connect(&portal, &PortalScreenshot::taken, [&outcome](const QImage &image) {
            outcome.taken = image;
            ++outcome.answers;
        });
        QObject::connect(&portal, &PortalScreenshot::failed, [&outcome](bool cancelled) {
            outcome.failedCancelled = cancelled;
            ++outcome.answers;
        });
        portal.take();
        EXPECT_TRUE(eventually([&outcome] { return outcome.answers > 0; }));
        // Nothing more comes after the one answer.
        QTest::qWait(300);
        EXPECT_EQ(outcome.answers, 1);
        return outcome;
    }

    QTemporaryDir _folder;
    QString _screenshot;
    QProcess _portal;
};

TEST_F(QrPortal, AFileOfTheScreenshotIsRead)
{
    startPortal({QStringLiteral("--uri"), screenshotUri()});
    const PortalOutcome outcome = take();
    ASSERT_TRUE(outcome.taken.has_value());
    EXPECT_EQ(sorted(readQrTexts(*outcome.taken)), std::vector{kLink});
}

TEST_F(QrPortal, APortalThatChoosesTheRequestPathIsFollowed)
{
    startPortal({QStringLiteral("--old-handle"), QStringLiteral("--uri"), screenshotUri()});
    const PortalOutcome outcome = take();
    ASSERT_TRUE(outcome.taken.has_value());
    EXPECT_EQ(sorted(readQrTexts(*outcome.taken)), std::vector{kLink});
}

TEST_F(QrPortal, ScreenCaptureGoesThroughThePortalWhenAsked)
{
    startPortal({QStringLiteral("--uri"), screenshotUri()});
    ScreenCapture capture(ScreenCapture::Method::Portal, std::chrono::milliseconds(0));
    std::optional<QList<QImage>> screens;
    QObject::connect(&capture, &ScreenCapture::captured,
                     [&screens](const QList<QImage> &images) { screens = images; });
    capture.capture();
    ASSERT_TRUE(eventually([&screens] { return screens.has_value(); }));
    EXPECT_EQ(sorted(readQrTextsOnScreens(*screens)), std::vector{kLink});
}

struct RefusalCase
{
    const char *name;
    // The portal's arguments; %1 is the URI of a real screenshot file, %2 a FIFO's path.
    QStringList arguments;
    bool cancelled;
};

void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class QrPortalFails : public QrPortal, public ::testing::WithParamInterface<RefusalCase>
{};

TEST_P(QrPortalFails, WithoutAPicture)
{
    const QString pipe = _folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QStringList arguments;
    for (const QString &argument : GetParam().arguments) {
        arguments << QString(argument)
                         .replace(QStringLiteral("%1"), screenshotUri())
                         .replace(QStringLiteral("%2"), pipe);
    }
    if (!arguments.contains(QStringLiteral("--absent")))
        startPortal(arguments);
    const PortalOutcome outcome = take();
    EXPECT_FALSE(outcome.taken.has_value());
    EXPECT_EQ(outcome.failedCancelled, std::optional<bool>(GetParam().cancelled));
}

INSTANTIATE_TEST_SUITE_P(
    QrPortal, QrPortalFails,
    ::testing::Values(
        RefusalCase{"UserCancelled", {QStringLiteral("--response=1")}, true},
        RefusalCase{"Ended", {QStringLiteral("--response=2"), QStringLiteral("--uri=%1")}, false},
        RefusalCase{"WebUri", {QStringLiteral("--uri=http://localhost/screenshot.png")}, false},
        RefusalCase{"FileOnAnotherHost",
                    {QStringLiteral("--uri=file://example.org/tmp/screenshot.png")},
                    false},
        RefusalCase{"NoUri", {}, false},
        RefusalCase{"UriOfAFifo", {QStringLiteral("--uri=file://%2")}, false},
        RefusalCase{"UriOfNothing", {QStringLiteral("--uri=file:///nonexistent/shot.png")}, false},
        RefusalCase{"CallRefused", {QStringLiteral("--error")}, false},
        RefusalCase{"PortalQuitsBeforeAnswering", {QStringLiteral("--exit-on-call")}, false},
        RefusalCase{"NoPortal", {QStringLiteral("--absent")}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Files picked in the desktop's own dialog, through the same portal

struct ChooserOutcome
{
    std::optional<QUrl> chosen;
    bool cancelled = false;
    bool unavailable = false;
    int answers = 0;
};

// Asks the portal which file to open, or with a suggested name where to save one.
ChooserOutcome choose(const QString &suggestedName = {})
{
    PortalFileChooser chooser;
    ChooserOutcome outcome;
    QObject::connect(&chooser, &PortalFileChooser::chosen, [&outcome](const QUrl &file) {
        outcome.chosen = file;
        ++outcome.answers;
    });
    QObject::connect(&chooser, &PortalFileChooser::cancelled, [&outcome] {
        outcome.cancelled = true;
        ++outcome.answers;
    });
    QObject::connect(&chooser, &PortalFileChooser::unavailable, [&outcome] {
        outcome.unavailable = true;
        ++outcome.answers;
    });
    if (suggestedName.isEmpty())
        chooser.open(nullptr, QStringLiteral("Open QR image"),
                     {QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("All files (*)")});
    else
        chooser.save(nullptr, QStringLiteral("Save for another app"),
                     {QStringLiteral("Aegis vault (*.json)")}, suggestedName);
    EXPECT_TRUE(eventually([&outcome] { return outcome.answers > 0; }));
    QTest::qWait(300);
    EXPECT_EQ(outcome.answers, 1);
    return outcome;
}

TEST_F(QrPortal, AFileIsChosenInTheDesktopsDialog)
{
    const QString record = _folder.filePath(QStringLiteral("asked.json"));
    startPortal({QStringLiteral("--uri"), screenshotUri(), QStringLiteral("--record"), record});
    const ChooserOutcome outcome = choose();
    ASSERT_TRUE(outcome.chosen.has_value());
    EXPECT_EQ(outcome.chosen->toLocalFile(), _screenshot);

    QFile asked(record);
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    const QJsonObject call = QJsonDocument::fromJson(asked.readAll()).object();
    EXPECT_EQ(call.value(QStringLiteral("title")).toString(), QStringLiteral("Open QR image"));
    EXPECT_TRUE(call.value(QStringLiteral("modal")).toBool());
    EXPECT_FALSE(call.value(QStringLiteral("multiple")).toBool());
    const QJsonArray expected =
        QJsonDocument::fromJson(R"([["Images", [[0, "*.png"], [0, "*.jpg"]]],
                                                           ["All files", [[0, "*"]]]])")
            .array();
    EXPECT_EQ(call.value(QStringLiteral("filters")).toArray(), expected);
}

TEST_F(QrPortal, APlaceToSaveIsChosenInTheDesktopsDialog)
{
    const QString record = _folder.filePath(QStringLiteral("asked.json"));
    const QString target = _folder.filePath(QStringLiteral("not yet there.json"));
    startPortal({QStringLiteral("--uri"), QUrl::fromLocalFile(target).toString(),
                 QStringLiteral("--record"), record});
    const ChooserOutcome outcome = choose(QStringLiteral("tarnel-auth-export.json"));
    ASSERT_TRUE(outcome.chosen.has_value());
    EXPECT_EQ(outcome.chosen->toLocalFile(), target);

    QFile asked(record);
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    const QJsonObject call = QJsonDocument::fromJson(asked.readAll()).object();
    EXPECT_EQ(call.value(QStringLiteral("method")).toString(), QStringLiteral("SaveFile"));
    EXPECT_EQ(call.value(QStringLiteral("title")).toString(),
              QStringLiteral("Save for another app"));
    EXPECT_EQ(call.value(QStringLiteral("current_name")).toString(),
              QStringLiteral("tarnel-auth-export.json"));
    EXPECT_TRUE(call.value(QStringLiteral("modal")).toBool());
    EXPECT_EQ(call.value(QStringLiteral("filters")).toArray(),
              QJsonDocument::fromJson(R"([["Aegis vault", [[0, "*.json"]]]])").array());
}

struct ChooserCase
{
    const char *name;
    QStringList arguments;
    bool cancelled;
    bool unavailable;
};

void PrintTo(const ChooserCase &c, std::ostream *out)
{
    *out << c.name;
}

class QrPortalChooser : public QrPortal, public ::testing::WithParamInterface<ChooserCase>
{};

// The user's no is a cancel; a portal that cannot show its dialog leaves it to ours.
TEST_P(QrPortalChooser, AnswersWithoutAFile)
{
    if (!GetParam().arguments.contains(QStringLiteral("--absent")))
        startPortal(GetParam().arguments);
    const ChooserOutcome outcome = choose();
    EXPECT_FALSE(outcome.chosen.has_value());
    EXPECT_EQ(outcome.cancelled, GetParam().cancelled);
    EXPECT_EQ(outcome.unavailable, GetParam().unavailable);
}

INSTANTIATE_TEST_SUITE_P(
    QrPortal, QrPortalChooser,
    ::testing::Values(
        ChooserCase{"UserCancelled", {QStringLiteral("--response=1")}, true, false},
        ChooserCase{"NoFile", {}, true, false},
        ChooserCase{"Ended", {QStringLiteral("--response=2")}, false, true},
        ChooserCase{"CallRefused", {QStringLiteral("--error")}, false, true},
        ChooserCase{"PortalQuitsBeforeAnswering", {QStringLiteral("--exit-on-call")}, false, true},
        ChooserCase{"NoPortal", {QStringLiteral("--absent")}, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QrPortal, AChosenFileElsewhereIsHandedOnForTheReaderToRefuse)
{
    startPortal({QStringLiteral("--uri=http://localhost/code.png")});
    const ChooserOutcome outcome = choose();
    ASSERT_TRUE(outcome.chosen.has_value());
    EXPECT_FALSE(outcome.chosen->isLocalFile());
}

// ---------------------------------------------------------------------------------------------
// A real X server's screen

// A window of another program that shows a sign-up code.
class CodeWindow : public QRasterWindow
{
public:
    explicit CodeWindow(QImage code) : _code(std::move(code)) {}

    // Drawn once: the picture then reaches the X server ahead of any later request of ours.
    [[nodiscard]] bool painted() const { return _painted; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        painter.drawImage(QPoint(0, 0), _code);
        _painted = true;
    }

private:
    QImage _code;
    bool _painted = false;
};

TEST(QrScreenGrabX11, ACodeInAWindowIsRead)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    // Drawn at device pixels, so that under a scale factor the modules stay three pixels wide.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const int side = static_cast<int>(std::ceil(300 / scale));
    QImage code = codeImage(kLink, 3, 300, 300);
    code.setDevicePixelRatio(scale);
    CodeWindow window(code);
    window.setGeometry(screen.x() + screen.width() * 3 / 5, screen.y() + screen.height() / 3, side,
                       side);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(eventually([&window] { return window.painted(); }));

    ScreenCapture capture(ScreenCapture::Method::Direct, std::chrono::milliseconds(0));
    std::optional<QList<QImage>> screens;
    QObject::connect(&capture, &ScreenCapture::captured,
                     [&screens](const QList<QImage> &images) { screens = images; });
    capture.capture();
    ASSERT_TRUE(eventually([&screens] { return screens.has_value(); }));

    const QList<QScreen *> all = QGuiApplication::screens();
    ASSERT_EQ(screens->size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(screens->at(i).size(),
                  all.at(i)->geometry().size() * all.at(i)->devicePixelRatio());
    }
    EXPECT_EQ(sorted(readQrTextsOnScreens(*screens)), std::vector{kLink});
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
