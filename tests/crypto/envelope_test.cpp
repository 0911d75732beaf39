#include "aes_ctr.h"
#include "envelope.h"
#include "fake_clock.h"
#include "notices.h"
#include "pin_holder.h"
#include "support/process.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace tarnel;
using tarnel::test::FakeClock;
using tarnel::test::runTool;

namespace {

const QString kFailed = QStringLiteral("Decryption failed, possibly incorrect password.");
const QString kSucceeded = QStringLiteral("Decryption was successful");

class CryptoTest : public ::testing::Test
{
protected:
    PinHolder current;
    FakeClock clock;
    Envelope crypto{current, clock};
};

QByteArray stripPkcs7(QByteArray bytes)
{
    EXPECT_FALSE(bytes.isEmpty());
    const int n = static_cast<unsigned char>(bytes.back());
    EXPECT_TRUE(n >= 1 && n <= 16);
    bytes.chop(n);
    return bytes;
}

QByteArray addPkcs7(QByteArray bytes)
{
    const auto n = static_cast<char>(16 - bytes.size() % 16);
    bytes.append(n, n);
    return bytes;
}

// The openssl command's view of our key: the hex of the 32 ASCII digits of the MD5 text.
QString opensslKey(const QString &password)
{
    return QString::fromLatin1(Envelope::generateMd5(password).toLatin1().toHex());
}

QStringList opensslCtr(const QString &password)
{
    return {QStringLiteral("enc"), QStringLiteral("-aes-256-ctr"), QStringLiteral("-nopad"),
            QStringLiteral("-K"),  opensslKey(password),           QStringLiteral("-iv"),
            QString(32, u'0')};
}

const QStringList kPlainTexts = {
    QStringLiteral("a"),
    QStringLiteral("fifteen bytes.."),
    QStringLiteral("sixteen bytes..."),
    QStringLiteral(R"({"id":"abc123xyz","title":"JBSWY3DPEHPK3PXP","issuer":"GitHub"})"),
    QStringLiteral("Grüße, 東京, emoji \U0001F511 and a tab\tinside"),
    // Long enough for the counter to carry past its last byte (more than 256 blocks).
    QString(5000, u'x'),
};

} // namespace

TEST(CryptoMd5, MatchesRfc1321)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(Envelope::generateMd5(QString::fromUtf8(input)), QString::fromLatin1(expected))
            << input;
    // UTF-8 bytes are hashed, not UTF-16.
    EXPECT_EQ(Envelope::generateMd5(QStringLiteral("ü")),
              QStringLiteral("c03410a5204b21cd8229ff754688d743"));
}

TEST_F(CryptoTest, OpensslDecryptsOurEnvelopes)
{
    const QString password = QStringLiteral("1234");
    for (const QString &plain : kPlainTexts) {
        const QString envelope = crypto.encrypt(plain, password);
        const QByteArray cipher = QByteArray::fromBase64(envelope.toLatin1());
        const QByteArray padded = runTool(QStringLiteral("openssl"), opensslCtr(password), cipher);
        EXPECT_EQ(QString::fromUtf8(stripPkcs7(padded)), plain) << plain.left(40).toStdString();
    }
}

TEST_F(CryptoTest, WeDecryptOpensslEnvelopes)
{
    const QString password = QStringLiteral("backup pässword");
    for (const QString &plain : kPlainTexts) {
        QStringList arguments = opensslCtr(password);
        arguments << QStringLiteral("-a") << QStringLiteral("-A");
        const QByteArray envelope =
            runTool(QStringLiteral("openssl"), arguments, addPkcs7(plain.toUtf8())).trimmed();
        EXPECT_EQ(crypto.decrypt(QString::fromLatin1(envelope), password), plain);
        EXPECT_EQ(QString::fromLatin1(envelope), crypto.encrypt(plain, password));
    }
}

TEST_F(CryptoTest, EnvelopeSizes)
{
    const std::pair<int, int> cases[] = {{0, 24}, {1, 24}, {15, 24}, {16, 44}, {17, 44}, {32, 64}};
    for (const auto &[bytes, characters] : cases)
        EXPECT_EQ(crypto.encrypt(QString(bytes, u'k'), QStringLiteral("p")).size(), characters)
            << bytes;
}

TEST_F(CryptoTest, EmptyPasswordStandsForTheCurrentOne)
{
    const QString plain = QStringLiteral("{\"status\":\"ok\"}");
    const QString whileLocked = crypto.encrypt(plain, QString());
    EXPECT_EQ(whileLocked, crypto.encrypt(plain, QString()));

    current.setPin(QStringLiteral("2468"));
    const QString unlocked = crypto.encrypt(plain, QString());
    EXPECT_EQ(unlocked, crypto.encrypt(plain, QStringLiteral("2468")));
    EXPECT_NE(unlocked, whileLocked);
    EXPECT_EQ(crypto.decrypt(unlocked, QString()), plain);

    current.setPin(QString());
    EXPECT_EQ(crypto.decrypt(whileLocked, QString()), plain);
}

TEST_F(CryptoTest, OpeningTellsWhetherItOpenedAndTheUserHearsIt)
{
    const QString envelope = crypto.encrypt(QStringLiteral("secret"), QStringLiteral("pw"));
    EXPECT_EQ(crypto.decrypt(envelope, QStringLiteral("pw")), QStringLiteral("secret"));
    EXPECT_EQ(crypto.open(envelope, QStringLiteral("pw")), QStringLiteral("secret"));
    EXPECT_EQ(crypto.open(crypto.encrypt(QString(), QStringLiteral("pw")), QStringLiteral("pw")),
              QString());
    EXPECT_EQ(notices::ofDecryption(true), kSucceeded);
    EXPECT_EQ(notices::ofDecryption(false), kFailed);
}

TEST_F(CryptoTest, DecryptFailsQuietlyOnBadInput)
{
    const QByteArray key = Envelope::generateMd5(QStringLiteral("pw")).toLatin1();
    const auto envelopeOf = [&](const QByteArray &plainBlock) {
        return QString::fromLatin1(aes_ctr::apply(key, plainBlock).toBase64());
    };
    const QString valid = crypto.encrypt(QStringLiteral("account"), QStringLiteral("pw"));

    const std::pair<const char *, QString> cases[] = {
        {"empty", QString()},
        {"not Base64", QStringLiteral("this is not base64!!")},
        {"unpadded Base64", valid.left(valid.size() - 1)},
        {"padding in the middle", QStringLiteral("QUJD=EFG") + valid},
        {"line break", valid.left(8) + u'\n' + valid.mid(8)},
        {"3 bytes", QStringLiteral("QUJD")},
        {"17 bytes", QString::fromLatin1(QByteArray(17, 'x').toBase64())},
        {"padding byte 0", envelopeOf(QByteArray(16, '\0'))},
        {"padding byte 17", envelopeOf(QByteArray(15, 'a') + '\x11')},
        {"padding bytes differ", envelopeOf(QByteArray(13, 'a') + "\x01\x03\x03")},
        {"wrong password", crypto.encrypt(QStringLiteral("account"), QStringLiteral("pw2"))},
    };
    for (const auto &[name, input] : cases) {
        EXPECT_EQ(crypto.decrypt(input, QStringLiteral("pw")), QString()) << name;
        EXPECT_EQ(crypto.open(input, QStringLiteral("pw")), std::nullopt) << name;
    }
}

TEST_F(CryptoTest, MalformedUtf8BecomesReplacementCharacters)
{
    const QByteArray key = Envelope::generateMd5(QStringLiteral("pw")).toLatin1();
    const QByteArray plain = QByteArray("ok\xff\xfe!") + QByteArray(11, '\x0b');
    const QString envelope = QString::fromLatin1(aes_ctr::apply(key, plain).toBase64());
    EXPECT_EQ(crypto.decrypt(envelope, QStringLiteral("pw")), QStringLiteral("ok\uFFFD\uFFFD!"));
}

TEST_F(CryptoTest, PinTokenCarriesStatusAndLocalTime)
{
    // Tests run with TZ=UTC.
    const qint64 instant =
        QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;
    const std::pair<qint64, const char *> cases[] = {
        {instant + 456, "2024-03-05 14:07:09.123456"},
        {instant + 7, "2024-03-05 14:07:09.123007"},
        {instant, "2024-03-05 14:07:09.123"},
    };
    for (const auto &[micros, expected] : cases) {
        clock.set(micros);
        const QString token = crypto.setupPasswordPin(QStringLiteral("1234"));
        EXPECT_EQ(crypto.decrypt(token, QStringLiteral("1234")),
                  QStringLiteral(R"({"status":"ok","solt":"%1"})").arg(QLatin1String(expected)));
        EXPECT_TRUE(crypto.decryptPasswordPin(QStringLiteral("1234"), token));
    }
}

TEST_F(CryptoTest, PinTokenOpensOnlyUnderItsPin)
{
    const QString token = crypto.setupPasswordPin(QStringLiteral("1234"));
    EXPECT_TRUE(crypto.decryptPasswordPin(QStringLiteral("1234"), token));
    for (const char *wrong : {"", "12345", "123", "4321", " 1234"})
        EXPECT_FALSE(crypto.decryptPasswordPin(QString::fromLatin1(wrong), token)) << wrong;

    // Opens under the PIN but does not say "ok".
    for (const char *plain : {R"({"status":"no"})", R"({"status":true})", R"(["status","ok"])",
                              R"("ok")", "status ok", R"({"solt":"x"})"})
        EXPECT_FALSE(crypto.decryptPasswordPin(
            QStringLiteral("1234"),
            crypto.encrypt(QString::fromLatin1(plain), QStringLiteral("1234"))))
            << plain;

    EXPECT_FALSE(crypto.decryptPasswordPin(QStringLiteral("1234"), QStringLiteral("garbage")));
}
