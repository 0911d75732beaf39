#include "secret_rule.h"
#include "totp.h"

#include <gtest/gtest.h>

using namespace tarnel;

TEST(SecretRule, CleansWhatWebsitesPrintAndRefusesWhatGivesNoCode)
{
    const struct
    {
        const char *typed;
        std::optional<const char *> stored;
    } cases[] = {
        {"JBSWY3DPEHPK3PXP", "JBSWY3DPEHPK3PXP"},
        {"jbsw y3dp ehpk 3pxp", "jbswy3dpehpk3pxp"},
        {"JBSW-Y3DP-EHPK-3PXP", "JBSWY3DPEHPK3PXP"},
        {" JBSWY3DPEHPK3PXP\t\n", "JBSWY3DPEHPK3PXP"},
        {"MFRGG===", "MFRGG"}, // a last group of 5 gives 3 bytes
        {"MFRGGZDFMZTWQ2LK", "MFRGGZDFMZTWQ2LK"},
        {"MY======", "MY"}, // 2 characters give 1 byte
        {"", std::nullopt},
        {" - = ", std::nullopt},
        {"JBSWY3DPEHPK3PX1", std::nullopt}, // 1 is no Base32 letter
        {"JBSWY3DPEHPK3PX8", std::nullopt},
        {"JBSWY3DPEHPK3PXÄ", std::nullopt},
        {"JBSW=Y3DP", std::nullopt},      // "=" only at the end
        {"JBSWY3DPE", std::nullopt},      // last group of 1
        {"JBSWY3DPEHP", std::nullopt},    // of 3
        {"JBSWY3DPEHPK3P", std::nullopt}, // of 6
    };
    for (const auto &[typed, stored] : cases) {
        SCOPED_TRACE(typed);
        const auto cleaned = cleanSecret(QString::fromUtf8(typed));
        ASSERT_EQ(cleaned.has_value(), stored.has_value());
        if (stored) {
            EXPECT_EQ(*cleaned, QString::fromUtf8(*stored));
        }
    }
    // What is stored gives the code the website expects.
    constexpr qint64 kAt = 1700000000123456;
    EXPECT_EQ(totp::getCode(*cleanSecret(u"jbsw y3dp ehpk 3pxp"), kAt),
              totp::getCode(QStringLiteral("JBSWY3DPEHPK3PXP"), kAt));
}
