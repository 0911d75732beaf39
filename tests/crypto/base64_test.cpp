#include "base64.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

using namespace tarnel;

namespace {

TEST(Base64, DecodesOnlyTheStrictForm)
{
    const std::pair<const char *, std::optional<QByteArray>> cases[] = {
        {"", QByteArray()},
        {"QUJD", QByteArray("ABC")},
        {"QUI=", QByteArray("AB")},
        {"QQ==", QByteArray("A")},
        // Bits past the last byte are not checked.
        {"QR==", QByteArray("A")},
        {"+/+/", QByteArray("\xfb\xff\xbf")},
        {"QQ", std::nullopt},
        {"QUJDQ", std::nullopt},
        {"Q===", std::nullopt},
        {"====", std::nullopt},
        {"QQ=A", std::nullopt},
        {"QQ==QUJD", std::nullopt},
        {"QUJD=", std::nullopt},
        {"QU JD", std::nullopt},
        {"QUJD\n", std::nullopt},
        {" QUJD", std::nullopt},
        {"-_-_", std::nullopt},
        {"QUJ\xc3\xa9", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(base64::decode(QString::fromUtf8(text)), expected) << text;
    // A character outside Latin-1 never passes as one of the alphabet.
    EXPECT_EQ(base64::decode(u"QUJ\u0141"), std::nullopt);
    EXPECT_EQ(base64::decode(u"QUJ\u4141"), std::nullopt);
}

// Texts close to Base64: mostly alphabet, with padding, whitespace and URL-safe characters in
// odd places and lengths around multiples of four.
QString nearBase64(std::mt19937 &random)
{
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char16_t kOdd[] = u"= \n\t\r-_.%\u00e9\u0141";
    const int length = std::uniform_int_distribution<int>(0, 24)(random);
    const int oddPerMille = std::uniform_int_distribution<int>(0, 120)(random);
    QString text;
    for (int i = 0; i < length; ++i) {
        if (std::uniform_int_distribution<int>(0, 999)(random) < oddPerMille)
            text += QChar(kOdd[std::uniform_int_distribution<std::size_t>(0, 10)(random)]);
        else
            text += QLatin1Char(kAlphabet[std::uniform_int_distribution<int>(0, 63)(random)]);
    }
    // Proper padding at the end, often enough to reach the accepting paths.
    const int pad = std::uniform_int_distribution<int>(0, 3)(random);
    if (pad == 1)
        text += u'=';
    else if (pad == 2)
        text += QStringLiteral("==");
    return text;
}

TEST(Base64, AcceptsExactlyTheCanonicalShape)
{
    static const QRegularExpression strict(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?")));
    std::mt19937 random(20240611);
    int accepted = 0;
    for (int i = 0; i < 200'000; ++i) {
        const QString text = nearBase64(random);
        const auto decoded = base64::decode(text);
        ASSERT_EQ(decoded.has_value(), strict.match(text).hasMatch()) << text.toStdString();
        if (decoded) {
            ++accepted;
            ASSERT_EQ(*decoded, QByteArray::fromBase64(text.toLatin1())) << text.toStdString();
        }
    }
    // Both sides of the rule were reached often.
    EXPECT_GT(accepted, 10'000);
    EXPECT_LT(accepted, 190'000);
}

} // namespace
