// Every QR code the program draws, grabbed from the window at its real size in device pixels, in
// both themes: it decodes to exactly its link, and each module is a square of whole device pixels
// in a white quiet zone. Run once as it is and once with QT_SCALE_FACTOR=2.
#include "app_context.h"
#include "fake_services.h"
#include "main.h"
#include "migration_link.h"
#include "migration_writer.h"
#include "move_to_phone_qml.h"
#include "otp_link_writer.h"
#include "pin_settings.h"
#include "qml_context.h"
#include "qr_code_item.h"
#include "qr_decoder.h"
#include "qr_encoder.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace tarnel;

namespace {

struct Stored
{
    QString secret;
    QString issuer;
    QString account;
};

// Names with the label's delimiters, percent signs, spaces and text beyond ASCII.
const Stored kAccounts[] = {
    {QStringLiteral("JBSWY3DPEHPK3PXP"), QStringLiteral("GitHub"),
     QStringLiteral("me@example.com")},
    {QStringLiteral("GEZDGNBVGY3TQOJQ"), QStringLiteral("Bank: Savings & Co"),
     QStringLiteral("alice:100% ok")},
    {QStringLiteral("MFRGGZDFMZTWQ2LKMFRGGZDFMZTWQ2LK"), QStringLiteral("Café"),
     QStringLiteral("日本 user")},
    {QStringLiteral("NBSWY3DPO5XXE3DE"), QString(), QStringLiteral("no issuer")},
};

constexpr int kMoved = 25;

class WayOutRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install(engine, fakes.services());
        context = installedContext(&engine);
        ASSERT_NE(context, nullptr);
        KeyValueStore &settings = context->settings();
        ASSERT_TRUE(QTest::qWaitFor([&] { return PinSettings(settings).isReady(); }));
        PinSettings(settings).setPinToken(
            context->envelope().setupPasswordPin(QStringLiteral("1234")));
        context->pin().setPin(QStringLiteral("1234"));

        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import App
            ApplicationWindow {
                width: 340
                height: 500
                visible: true
                color: Theme.current.background
                Material.theme: Theme.current.dark ? Material.Dark : Material.Light
                AccountQrDialog { objectName: "qrDialog"; parent: Overlay.overlay }
                MoveToPhoneDialog { objectName: "moveDialog"; parent: Overlay.overlay }
            }
        )",
                          QUrl(QStringLiteral("qrc:/WayOutRender.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QString insert(int number, const Stored &stored)
    {
        const QString id = QStringLiteral("id%1").arg(number, 7, 10, QLatin1Char('0'));
        context->accounts().insert(
            AccountRecord::create(id, stored.secret, stored.issuer, stored.account, 0));
        return id;
    }

    QObject *dialog(const char *name) const
    {
        return window->findChild<QObject *>(QLatin1String(name));
    }

    static QrCodeItem *codeOf(const QObject *dialog)
    {
        return qobject_cast<QrCodeItem *>(dialog->property("code").value<QObject *>());
    }

    // Waits for the dialog and its code to be drawn, then grabs the window.
    QImage grab(const QObject *shown) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown->property("opened").toBool(); }));
        // The grab draws the scene as it is now.
        return window->grabWindow().convertToFormat(QImage::Format_Grayscale8);
    }

    test::FakeServices fakes;
    QQmlEngine engine;
    AppContext *context = nullptr;
    std::unique_ptr<QQuickWindow> window;
};

std::vector<QString> decoded(const QImage &picture)
{
    return readQrTexts(LumaImage{.pixels = picture.constBits(),
                                 .width = picture.width(),
                                 .height = picture.height(),
                                 .bytesPerLine = static_cast<int>(picture.bytesPerLine())});
}

// The drawn code, module by module and pixel by pixel, against the text's own code: where the
// item's texture lies in the window is found from the first dark pixel of its finder pattern.
void expectDrawnExactly(const QImage &picture, const QrCodeItem &item, const QString &text,
                        const std::string &what)
{
    const std::optional<QrMatrix> matrix = encodeQr(text.toUtf8());
    ASSERT_TRUE(matrix) << what;
    ASSERT_EQ(item.modules(), matrix->size) << what;
    const int module = item.modulePixels();
    EXPECT_GE(module, QrCodeItem::kReadableModulePixels) << what;
    const qreal ratio = item.window()->effectiveDevicePixelRatio();
    const QPointF at = item.mapToScene(QPointF(0, 0)) * ratio;
    const int side = static_cast<int>(std::min(item.width(), item.height()) * ratio);
    // The top left finder pattern starts with the first dark pixel from the item's corner.
    int left = -1;
    int top = -1;
    const int fromX = static_cast<int>(std::ceil(at.x()));
    const int fromY = static_cast<int>(std::ceil(at.y()));
    for (int y = fromY; y < fromY + side && top < 0; ++y) {
        for (int x = fromX; x < fromX + side; ++x) {
            if (qGray(picture.pixel(x, y)) < 128) {
                left = x;
                top = y;
                break;
            }
        }
    }
    ASSERT_GE(left, 0) << what << ": nothing dark where the code is";
    const int quiet = QrCodeItem::kQuietZone * module;
    int wrong = 0;
    for (int y = -QrCodeItem::kQuietZone; y < matrix->size + QrCodeItem::kQuietZone; ++y) {
        for (int x = -QrCodeItem::kQuietZone; x < matrix->size + QrCodeItem::kQuietZone; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < matrix->size && y < matrix->size;
            const bool dark = inside && matrix->isDark(x, y);
            for (int row = 0; row < module; ++row) {
                for (int column = 0; column < module; ++column) {
                    const int gray =
                        qGray(picture.pixel(left + x * module + column, top + y * module + row));
                    // Black on white, with no blur between modules.
                    if (dark ? gray > 40 : gray < 215)
                        ++wrong;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << what << ": pixels off their module, " << module
                        << " a module, quiet zone " << quiet;
}

TEST_F(WayOutRender, EachAccountsCodeIsItsLink)
{
    for (const bool dark : {false, true}) {
        fakes.appearance->setDark(dark);
        int number = 0;
        for (const Stored &stored : kAccounts) {
            const std::string what = (dark ? "dark, " : "light, ") + stored.issuer.toStdString() +
                                     " / " + stored.account.toStdString();
            const QString id = insert(number++ + (dark ? 100 : 0), stored);
            QObject *const shown = dialog("qrDialog");
            ASSERT_TRUE(context->confirmPin(QStringLiteral("1234")));
            QMetaObject::invokeMethod(shown, "showAccount", Q_ARG(QString, id));
            const QImage picture = grab(shown);
            const QString link = otpLinkOf(stored.secret, stored.issuer, stored.account);
            // Not printed on failure: the link holds the secret.
            const std::vector<QString> texts = decoded(picture);
            ASSERT_EQ(texts.size(), 1u)
                << what << ", " << picture.width() << " x " << picture.height() << " device pixels";
            EXPECT_TRUE(texts.front() == link) << what << ": decodes to another text";
            expectDrawnExactly(picture, *codeOf(shown), link, what);
            QMetaObject::invokeMethod(shown, "close");
            ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->property("visible").toBool(); }));
            EXPECT_EQ(codeOf(shown)->modules(), 0) << what << ": wiped as it closes";
        }
    }
}

TEST_F(WayOutRender, EveryMigrationPageIsReadableAndTogetherTheyAreEveryAccount)
{
    std::vector<Stored> accounts;
    for (int i = 0; i < kMoved; ++i) {
        Stored stored = kAccounts[i % std::size(kAccounts)];
        stored.account += QStringLiteral(" %1").arg(i);
        accounts.push_back(stored);
        insert(i, stored);
    }
    for (const bool dark : {false, true}) {
        fakes.appearance->setDark(dark);
        const std::string theme = dark ? "dark" : "light";
        QObject *const shown = dialog("moveDialog");
        ASSERT_TRUE(context->confirmPin(QStringLiteral("1234")));
        QMetaObject::invokeMethod(shown, "showCodes");
        auto *const move =
            qobject_cast<MoveToPhoneQml *>(shown->property("move").value<QObject *>());
        ASSERT_NE(move, nullptr);
        const int count = move->count();
        // At most ten accounts a code.
        EXPECT_GE(count, (kMoved + 9) / 10) << theme;
        std::vector<OtpAccount> read;
        std::optional<qint32> batch;
        for (int page = 0; page < count; ++page) {
            const std::string what =
                theme + ", code " + std::to_string(page + 1) + " of " + std::to_string(count);
            ASSERT_EQ(move->index(), page);
            const QImage picture = grab(shown);
            const std::vector<QString> texts = decoded(picture);
            ASSERT_EQ(texts.size(), 1u) << what;
            const std::optional<MigrationExport> exported = readMigrationLink(texts.front());
            ASSERT_TRUE(exported) << what << ": not a migration link";
            EXPECT_EQ(exported->batch.size, count) << what;
            EXPECT_EQ(exported->batch.index, page) << what;
            if (batch) {
                EXPECT_EQ(exported->batch.id, *batch) << what << ": one batch id";
            }
            batch = exported->batch.id;
            EXPECT_LE(exported->accounts.size(), kAccountsPerMigrationCode) << what;
            read.insert(read.end(), exported->accounts.begin(), exported->accounts.end());
            expectDrawnExactly(picture, *codeOf(shown), texts.front(), what);
            move->next();
        }
        ASSERT_EQ(read.size(), accounts.size()) << theme;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_TRUE(read[i].secret == accounts[i].secret) << theme << ", account " << i;
            EXPECT_EQ(read[i].issuer, accounts[i].issuer) << theme << ", account " << i;
            EXPECT_EQ(read[i].account, accounts[i].account) << theme << ", account " << i;
        }
        QMetaObject::invokeMethod(shown, "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->property("visible").toBool(); }));
        EXPECT_EQ(codeOf(shown)->modules(), 0) << theme;
        EXPECT_EQ(move->count(), 0) << theme;
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
