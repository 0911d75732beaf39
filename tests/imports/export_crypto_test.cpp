// The bounds on what an export's key derivation may ask, and that a derivation past them is not
// started at all; the sealing our own vaults use.

#include "export_crypto.h"

#include <gtest/gtest.h>

using namespace tarnel::exports;

namespace {

constexpr std::uint64_t kKiBPerGiB = std::uint64_t{1} << 20;

struct ScryptCase
{
    ScryptParams params;
    KdfCost cost;
};

struct Argon2Case
{
    Argon2Params params;
    KdfCost cost;
};

struct Pbkdf2Case
{
    std::uint64_t iterations;
    KdfCost cost;
};

} // namespace

TEST(ExportCrypto, ScryptBoundsHoldTheDefaultsAndRefuseMore)
{
    const std::vector<ScryptCase> cases = {
        {{1 << 15, 8, 1}, KdfCost::Affordable}, // Aegis's own
        {{1 << 20, 8, 1}, KdfCost::Affordable}, // 1 GiB
        {{1 << 20, 8, 2}, KdfCost::Affordable},
        {{1 << 21, 8, 1}, KdfCost::TooCostly},
        {{1 << 22, 1, 1}, KdfCost::TooCostly},
        {{std::uint64_t{1} << 63, 8, 1}, KdfCost::TooCostly},
        {{1 << 20, 16, 1}, KdfCost::TooCostly}, // 2 GiB
        {{1 << 20, 8, 4}, KdfCost::TooCostly},  // the work
        {{1 << 10, 33, 1}, KdfCost::TooCostly},
        {{1 << 10, 8, 17}, KdfCost::TooCostly},
        {{1 << 10, std::uint64_t{1} << 62, std::uint64_t{1} << 62}, KdfCost::TooCostly},
        {{1000, 8, 1}, KdfCost::Invalid},
        {{1, 8, 1}, KdfCost::Invalid},
        {{0, 8, 1}, KdfCost::Invalid},
        {{1 << 10, 0, 1}, KdfCost::Invalid},
        {{1 << 10, 8, 0}, KdfCost::Invalid},
    };
    for (const ScryptCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.params.n << " " << c.params.r << " " << c.params.p);
        EXPECT_EQ(costOf(c.params), c.cost);
        if (c.cost != KdfCost::Affordable) {
            EXPECT_FALSE(scrypt("password", "salt", c.params, kAesKeyBytes));
        }
    }
}

TEST(ExportCrypto, Argon2BoundsHoldTheDefaultsAndRefuseMore)
{
    const std::vector<Argon2Case> cases = {
        {{3, 64 * 1024, 4}, KdfCost::Affordable}, // Stratum's own
        {{10, kKiBPerGiB, 16}, KdfCost::Affordable},
        {{3, 4 * kKiBPerGiB, 4}, KdfCost::TooCostly},
        {{3, kKiBPerGiB + 1, 4}, KdfCost::TooCostly},
        {{11, 64 * 1024, 4}, KdfCost::TooCostly},
        {{3, 64 * 1024, 17}, KdfCost::TooCostly},
        {{0, 64 * 1024, 4}, KdfCost::Invalid},
        {{3, 64 * 1024, 0}, KdfCost::Invalid},
        {{3, 31, 4}, KdfCost::Invalid}, // less than 8 KiB a lane
    };
    for (const Argon2Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.params.passes << " " << c.params.memoryKiB << " " << c.params.lanes);
        EXPECT_EQ(costOf(c.params), c.cost);
        if (c.cost != KdfCost::Affordable) {
            EXPECT_FALSE(argon2id("password", "saltsalt", c.params, kAesKeyBytes));
        }
    }
}

TEST(ExportCrypto, Pbkdf2BoundsHoldTheDefaultsAndRefuseMore)
{
    const std::vector<Pbkdf2Case> cases = {
        {1, KdfCost::Affordable},
        {10'000'000, KdfCost::Affordable},
        {10'000'001, KdfCost::TooCostly},
        {20'000'000, KdfCost::TooCostly},
        {std::uint64_t{1} << 40, KdfCost::TooCostly},
        {0, KdfCost::Invalid},
    };
    for (const Pbkdf2Case &c : cases) {
        SCOPED_TRACE(c.iterations);
        EXPECT_EQ(pbkdf2Cost(c.iterations), c.cost);
        if (c.cost != KdfCost::Affordable) {
            EXPECT_FALSE(pbkdf2(Prf::HmacSha1, "password", "salt", c.iterations, kAesKeyBytes));
            EXPECT_FALSE(pbkdf2(Prf::HmacSha256, "password", "salt", c.iterations, kAesKeyBytes));
        }
    }
}

namespace {

struct GcmVector
{
    const char *name;
    QByteArray key;
    QByteArray nonce;
    QByteArray plain;
    QByteArray ciphertext;
    QByteArray tag;
};

} // namespace

// Sealing gives the published AES-256-GCM vectors (test cases 13 and 15 of McGrew and Viega's
// paper on the mode), and what it seals opens again; a nonce or key of another size seals nothing.
TEST(ExportCrypto, GcmSealsThePublishedVectors)
{
    const std::vector<GcmVector> vectors = {
        {"empty",
         QByteArray(32, '\0'),
         QByteArray(12, '\0'),
         {},
         {},
         QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b")},
        {"four blocks",
         QByteArray::fromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308"),
         QByteArray::fromHex("cafebabefacedbaddecaf888"),
         QByteArray::fromHex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                             "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255"),
         QByteArray::fromHex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                             "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"),
         QByteArray::fromHex("b094dac5d93471bdec1a502270e3cc6c")},
    };
    for (const GcmVector &v : vectors) {
        SCOPED_TRACE(v.name);
        const std::optional<SealedGcm> sealed = sealAesGcm(v.key, v.nonce, v.plain);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_EQ(sealed->ciphertext.toHex(), v.ciphertext.toHex());
        EXPECT_EQ(sealed->tag.toHex(), v.tag.toHex());
        const std::optional<SecretBytes> opened =
            openAesGcm(v.key, v.nonce, sealed->ciphertext, sealed->tag);
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->view().toByteArray().toHex(), v.plain.toHex());
    }
    const QByteArray key(32, 'k');
    EXPECT_FALSE(sealAesGcm(key, QByteArray(16, 'n'), "text"));
    EXPECT_FALSE(sealAesGcm(QByteArray(16, 'k'), QByteArray(12, 'n'), "text"));
}

TEST(ExportCrypto, RandomBytesDifferEachTime)
{
    const std::optional<SecretBytes> first = randomBytes(32);
    const std::optional<SecretBytes> second = randomBytes(32);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32U);
    EXPECT_NE(first->view(), second->view());
    EXPECT_EQ(randomBytes(0)->size(), 0U);
}
