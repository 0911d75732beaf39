// "otpauth://" links as QR codes and the clipboard bring them. The first byte picks the input:
// the whole link, a label and what follows it, or further parameters of a storable link.
#include "otp_link.h"

#include "account_properties.h"
#include "harness.h"

using namespace tarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString kPrefixes[] = {
        QString(),
        QStringLiteral("otpauth://totp/"),
        QStringLiteral("otpauth://totp/Corp:bob?secret=JBSWY3DPEHPK3PXP&"),
    };
    const auto [mode, rest] = fuzz::modal(data, size, std::size(kPrefixes));
    const QString text = kPrefixes[mode] + QString::fromUtf8(rest);

    const auto account = parseOtpLink(text);
    if (!account)
        return 0;
    fuzz::checkAccount(*account);
    // The scheme and type ("otpauth://totp", "otpauth://hotp") are read whatever their case.
    constexpr qsizetype kTypeEnd = 14;
    fuzz::require(text.size() >= kTypeEnd, "a link starts with its scheme and type");
    const QString shouted = text.left(kTypeEnd).toUpper() + text.sliced(kTypeEnd);
    fuzz::require(parseOtpLink(shouted) == account, "the scheme's case changes nothing");
    return 0;
}
