// The bounds on what an export's key derivation may ask, and that a derivation past them is not
// started at all.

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
