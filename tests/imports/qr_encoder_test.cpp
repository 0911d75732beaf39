// The codes we draw for other devices, read back by our own QR reader from a picture drawn as the
// screen would: three pixels a module inside a quiet zone of four.

#include "base32.h"
#include "migration_writer.h"
#include "otp_link_writer.h"
#include "qr_decoder.h"
#include "qr_encoder.h"

#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

constexpr int kPixelsPerModule = 3;
constexpr int kQuietModules = 4;

struct Picture
{
    int side = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] LumaImage view() const
    {
        return {.pixels = pixels.data(), .width = side, .height = side, .bytesPerLine = side};
    }
};

Picture pictureOf(const QrMatrix &code)
{
    Picture picture;
    picture.side = (code.size + 2 * kQuietModules) * kPixelsPerModule;
    picture.pixels.assign(
        static_cast<std::size_t>(picture.side) * static_cast<std::size_t>(picture.side), 255);
    for (int y = 0; y < picture.side; ++y) {
        for (int x = 0; x < picture.side; ++x) {
            const int moduleX = x / kPixelsPerModule - kQuietModules;
            const int moduleY = y / kPixelsPerModule - kQuietModules;
            if (moduleX >= 0 && moduleY >= 0 && moduleX < code.size && moduleY < code.size &&
                code.isDark(moduleX, moduleY))
                picture
                    .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.side) +
                            static_cast<std::size_t>(x)] = 0;
        }
    }
    return picture;
}

std::vector<OtpAccount> tenAccounts()
{
    std::vector<OtpAccount> list;
    for (int i = 0; i < 10; ++i) {
        list.push_back({base32::encode(QByteArray("twenty bytes of key ") + QByteArray::number(i)),
                        u"Issuer Ünïcødé "_s + QString::number(i),
                        u"user.name+"_s + QString::number(i) + u"@example.com"_s,
                        OtpAccount::Refusal::None,
                        {}});
    }
    return list;
}

} // namespace

TEST(QrEncoder, CodesDecodeToExactlyTheirBytes)
{
    const std::vector<QString> migration = migrationLinksOf(tenAccounts(), 42);
    ASSERT_EQ(migration.size(), 1U);
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"a short link",
         otpLinkOf(u"JBSWY3DPEHPK3PXP"_s, u"Example"_s, u"alice@example.com"_s).toUtf8()},
        {"a migration link of ten accounts", migration.front().toUtf8()},
        {"non-ASCII text", u"Café 日本 😀 Ünïcødé"_s.toUtf8()},
        {"one byte", "x"},
        {"the most one code holds", QByteArray(kMaxQrBytes, 'a')},
    };
    for (const auto &[what, bytes] : cases) {
        SCOPED_TRACE(what);
        const std::optional<QrMatrix> code = encodeQr(bytes);
        ASSERT_TRUE(code.has_value());
        ASSERT_GE(code->size, 21);
        // Versions grow by four modules a side.
        EXPECT_EQ((code->size - 17) % 4, 0);
        EXPECT_EQ(code->dark.size(),
                  static_cast<std::size_t>(code->size) * static_cast<std::size_t>(code->size));
        const Picture picture = pictureOf(*code);
        const std::vector<QString> texts = readQrTexts(picture.view());
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_TRUE(texts.front().toUtf8() == bytes) << "the decoded text differs";
    }
}

// The smallest version that holds the bytes: short links stay coarse enough to read.
TEST(QrEncoder, TheSmallestVersionHoldsTheBytes)
{
    // Byte mode at level M: version 1 holds 14 bytes, version 2 holds 26, version 40 holds 2331.
    const std::vector<std::pair<qsizetype, int>> cases = {
        {14, 21}, {15, 25}, {26, 25}, {27, 29}, {kMaxQrBytes, 177}};
    for (const auto &[length, size] : cases) {
        SCOPED_TRACE(length);
        const std::optional<QrMatrix> code = encodeQr(QByteArray(length, 'a'));
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(code->size, size);
    }
}

TEST(QrEncoder, BytesNoCodeHoldsGiveNothing)
{
    EXPECT_FALSE(encodeQr(QByteArray(kMaxQrBytes + 1, 'a')).has_value());
    EXPECT_FALSE(encodeQr(QByteArray(100'000, 'a')).has_value());
    EXPECT_FALSE(encodeQr(QByteArray()).has_value());
}
