#include "otp_shape.h"

#include "otp_label.h"
#include "secret_rule.h"

namespace tarnel {

namespace {

// A name of a kind or an algorithm, not a sentence.
constexpr qsizetype kMaxDetail = 24;

bool isSha1(const QString &algorithm)
{
    const QString name = algorithm.trimmed();
    return name.isEmpty() || name.compare(u"SHA1", Qt::CaseInsensitive) == 0 ||
           name.compare(u"SHA-1", Qt::CaseInsensitive) == 0;
}

} // namespace

OtpAccount shapedAccount(OtpAccount named, const OtpShape &shape, QStringView secret)
{
    OtpAccount account = std::move(named);
    account.secret.clear();
    account.detail.clear();
    using Refusal = OtpAccount::Refusal;
    switch (shape.type) {
    case OtpShape::Type::Totp:
        break;
    case OtpShape::Type::Hotp:
        account.refusal = Refusal::Hotp;
        return account;
    case OtpShape::Type::Steam:
        account.refusal = Refusal::Steam;
        return account;
    case OtpShape::Type::Other:
        account.refusal = Refusal::OtherType;
        account.detail = plainText(shape.typeName, kMaxDetail);
        return account;
    }
    if (!isSha1(shape.algorithm)) {
        account.refusal = Refusal::Algorithm;
        account.detail = plainText(shape.algorithm, kMaxDetail).toUpper();
    } else if (shape.digits != 6) {
        account.refusal = Refusal::Digits;
        account.detail = QString::number(shape.digits);
    } else if (shape.period != 30) {
        account.refusal = Refusal::Period;
        account.detail = QString::number(shape.period);
    } else if (auto cleaned = cleanSecret(secret)) {
        account.secret = std::move(*cleaned);
        account.refusal = Refusal::None;
    } else {
        account.refusal = Refusal::InvalidSecret;
    }
    return account;
}

} // namespace tarnel
