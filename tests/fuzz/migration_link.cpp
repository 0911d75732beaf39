// A phone authenticator's export, "otpauth-migration://offline?data=...". The first byte picks the
// input: the link's whole text, or the protocol buffer that the harness wraps into a link.
#include "migration_link.h"

#include "account_properties.h"
#include "base32.h"
#include "harness.h"
#include "migration_payload.pb.h"

#include <QUrl>

using namespace tarnel;

namespace {

// Shorter than this, an export must be read when its payload is well-formed.
constexpr qsizetype kQrCodeReach = 4096;

// An unspecified field passes as the default it stands for: SHA1, six digits, TOTP. All three
// parts must pass, so a SHA1 entry of type TOTP with another digit count is still unsupported.
bool supported(const migration::OtpParameters &entry)
{
    using P = migration::OtpParameters;
    return (entry.algorithm() == P::ALGORITHM_UNSPECIFIED ||
            entry.algorithm() == P::ALGORITHM_SHA1) &&
           (entry.digits() == P::DIGIT_COUNT_UNSPECIFIED || entry.digits() == P::DIGIT_COUNT_SIX) &&
           (entry.type() == P::OTP_TYPE_UNSPECIFIED || entry.type() == P::OTP_TYPE_TOTP);
}

void checkPayload(const QByteArray &bytes, const QString &link,
                  const std::optional<std::vector<OtpAccount>> &accounts)
{
    migration::MigrationPayload payload;
    const bool wellFormed =
        payload.ParseFromArray(bytes.constData(), static_cast<int>(bytes.size()));
    if (link.size() <= kQrCodeReach)
        fuzz::require(accounts.has_value() == wellFormed, "a well-formed export is read");
    if (!accounts)
        return;
    fuzz::require(wellFormed, "only a well-formed export is read");
    fuzz::require(accounts->size() == static_cast<std::size_t>(payload.otp_parameters_size()),
                  "every entry becomes one account");
    for (int i = 0; i < payload.otp_parameters_size(); ++i) {
        const auto &entry = payload.otp_parameters(i);
        const OtpAccount &account = (*accounts)[static_cast<std::size_t>(i)];
        const QByteArray raw = QByteArray::fromStdString(entry.secret());
        fuzz::require(base32::decode(base32::encode(raw)) == raw, "Base32 gives the key back");
        if (!supported(entry)) {
            fuzz::require(!account.storable() && account.secret.isEmpty() &&
                              account.refusal != OtpAccount::Refusal::InvalidSecret,
                          "another algorithm, digit count or type is refused, without its key");
        } else if (raw.isEmpty()) {
            fuzz::require(account.refusal == OtpAccount::Refusal::InvalidSecret,
                          "an empty key is refused");
        } else {
            fuzz::require(account.refusal == OtpAccount::Refusal::None &&
                              base32::decode(account.secret) == raw,
                          "a stored secret gives the exported key");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto [mode, rest] = fuzz::modal(data, size, 2);
    const QString link = mode == 0 ? QString::fromUtf8(rest)
                                   : QStringLiteral("otpauth-migration://offline?data=") +
                                         QString::fromLatin1(QUrl::toPercentEncoding(
                                             QString::fromLatin1(rest.toBase64())));
    const auto accounts = parseMigrationLink(link);
    const auto found = readMigrationLink(link);
    fuzz::require(found.has_value() == accounts.has_value() &&
                      (!found || found->accounts == *accounts),
                  "both readings of a link agree");
    if (found) {
        const MigrationBatch &batch = found->batch;
        fuzz::require(batch.split() ? batch.size <= MigrationBatch::kMaxSize && batch.index >= 0 &&
                                          batch.index < batch.size
                                    : batch == MigrationBatch{},
                      "a code's place in its export holds together");
    }
    if (accounts) {
        for (const OtpAccount &account : *accounts)
            fuzz::checkAccount(account);
    }
    if (mode == 1)
        checkPayload(rest, link, accounts);
    return 0;
}
