#include "otp_link.h"

#include "link_parts.h"
#include "otp_label.h"
#include "otp_shape.h"

#include <limits>

namespace tarnel {

namespace {

// Longer than any link an authenticator makes; a QR code holds at most about 4,300 characters.
constexpr qsizetype kMaxLinkLength = 4096;

// A number parameter: its value when given (a huge one as the largest int), `fallback` when
// absent or empty, nothing when it is no number.
std::optional<int> numberOr(const std::optional<QString> &value, int fallback)
{
    if (!value)
        return fallback;
    QStringView digits = QStringView(*value).trimmed();
    if (digits.isEmpty())
        return fallback;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    if (digits.size() > 9)
        return std::numeric_limits<int>::max();
    return digits.toInt();
}

} // namespace

std::optional<OtpAccount> parseOtpLink(QStringView text)
{
    if (text.size() > kMaxLinkLength)
        return std::nullopt;
    const auto link = splitLink(text);
    if (!link || link->scheme.compare(u"otpauth", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const bool hotp = link->host.compare(u"hotp", Qt::CaseInsensitive) == 0;
    if (!hotp && link->host.compare(u"totp", Qt::CaseInsensitive) != 0 &&
        link->host.compare(u"steam", Qt::CaseInsensitive) != 0)
        return std::nullopt;

    const auto parameter = [&link](QStringView name) -> std::optional<QString> {
        if (const auto value = queryValue(link->query, name))
            return percentDecodedText(*value, Plus::Space);
        return std::nullopt;
    };
    const auto secret = parameter(u"secret");
    if (!secret)
        return std::nullopt;
    const std::optional<int> digits = numberOr(parameter(u"digits"), 6);
    const std::optional<int> period = numberOr(parameter(u"period"), 30);
    if (!digits || !period)
        return std::nullopt;

    OtpShape shape;
    const bool steam = link->host.compare(u"steam", Qt::CaseInsensitive) == 0 ||
                       parameter(u"encoder")
                               .value_or(QString())
                               .trimmed()
                               .compare(u"steam", Qt::CaseInsensitive) == 0;
    shape.type = hotp ? OtpShape::Type::Hotp : steam ? OtpShape::Type::Steam : OtpShape::Type::Totp;
    shape.algorithm = parameter(u"algorithm").value_or(QString());
    shape.digits = *digits;
    shape.period = *period;
    return shapedAccount(namedAccount(percentDecodedText(link->path, Plus::Kept),
                                      parameter(u"issuer").value_or(QString())),
                         shape, *secret);
}

} // namespace tarnel
