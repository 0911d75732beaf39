#include "aegis_writer.h"

#include "export_crypto.h"
#include "otp_link_writer.h"
#include "wipe.h"

#include <QUuid>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace tarnel {

namespace {

using exports::kAesKeyBytes;
using exports::kGcmNonceBytes;
using exports::SealedGcm;
using exports::SecretBytes;

// What Aegis itself writes: its vault format 1, its database format 3, and the scrypt cost and
// salt size of its password slots.
constexpr int kVaultVersion = 1;
constexpr int kDatabaseVersion = 3;
constexpr int kPasswordSlot = 1;
constexpr exports::ScryptParams kScrypt{.n = std::uint64_t{1} << 15, .r = 8, .p = 1};
constexpr std::size_t kSaltBytes = 32;

// JSON text built in memory that is wiped whenever it moves and when it goes: the database holds
// every secret.
class SecretJsonText
{
public:
    void raw(QByteArrayView text)
    {
        const std::size_t needed = used_ + static_cast<std::size_t>(text.size());
        if (needed > buffer_.size()) {
            SecretBytes bigger(std::max(needed, 2 * buffer_.size()));
            std::copy_n(buffer_.data(), used_, bigger.data());
            // The old buffer is wiped as it goes.
            buffer_ = std::move(bigger);
        }
        std::copy(text.begin(), text.end(), buffer_.data() + used_);
        used_ = needed;
    }

    // A JSON string of UTF-8 text.
    void string(QByteArrayView utf8)
    {
        raw("\"");
        stringBody(utf8);
        raw("\"");
    }

    void text(const QString &text) { string(QByteArrayView(text.toUtf8())); }

    // The secret as exportedSecret() gives it, without another copy of it on the way.
    void secret(const QString &secret)
    {
        raw("\"");
        for (const QChar c : secret) {
            if (c.isSpace() || c == u'-' || c == u'=')
                continue;
            const QChar upper = c.toUpper();
            if (upper.unicode() < 0x80) {
                const char ascii = static_cast<char>(upper.unicode());
                stringBody(QByteArrayView(&ascii, 1));
            } else {
                // No Base32; kept for the reader to refuse.
                stringBody(QString(upper).toUtf8());
            }
        }
        raw("\"");
    }

    [[nodiscard]] SecretBytes take()
    {
        buffer_.truncate(used_);
        used_ = 0;
        return std::move(buffer_);
    }

private:
    void stringBody(QByteArrayView utf8)
    {
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                const std::array<char, 2> escape = {'\\', c};
                raw(QByteArrayView(escape.data(), escape.size()));
            } else if (byte < 0x20) {
                static constexpr std::string_view kHex = "0123456789abcdef";
                const std::array<char, 6> escape = {
                    '\\', 'u', '0', '0', kHex[byte >> 4U], kHex[byte & 0xFU]};
                raw(QByteArrayView(escape.data(), escape.size()));
            } else {
                raw(QByteArrayView(&c, 1));
            }
        }
    }

    SecretBytes buffer_;
    std::size_t used_ = 0;
};

QByteArray uuid()
{
    // Random (version 4), from the system's random source.
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

void writeEntry(SecretJsonText &json, const OtpAccount &account)
{
    json.raw(R"({"type":"totp","uuid":)");
    json.string(uuid());
    json.raw(R"(,"name":)");
    json.text(account.account);
    json.raw(R"(,"issuer":)");
    json.text(account.issuer);
    json.raw(R"(,"note":"","favorite":false,"icon":null,"icon_mime":null,"icon_hash":null,)"
             R"("info":{"secret":)");
    json.secret(account.secret);
    json.raw(R"(,"algo":"SHA1","digits":6,"period":30},"groups":[]})");
}

SecretBytes databaseOf(const std::vector<OtpAccount> &accounts)
{
    SecretJsonText json;
    json.raw(R"({"version":)");
    json.raw(QByteArray::number(kDatabaseVersion));
    json.raw(R"(,"entries":[)");
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        if (i > 0)
            json.raw(",");
        writeEntry(json, accounts[i]);
    }
    json.raw(R"(],"groups":[]})");
    return json.take();
}

std::string hexOf(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex().toStdString();
}

nlohmann::ordered_json gcmParams(QByteArrayView nonce, const SealedGcm &sealed)
{
    return {{"nonce", hexOf(nonce)}, {"tag", hexOf(sealed.tag)}};
}

} // namespace

std::optional<QByteArray> aegisVaultOf(const std::vector<OtpAccount> &accounts,
                                       const QByteArray &password)
{
    // Every key and the plaintext are SecretBytes: wiped on each way out.
    const std::optional<SecretBytes> master = exports::randomBytes(kAesKeyBytes);
    const std::optional<SecretBytes> salt = exports::randomBytes(kSaltBytes);
    const std::optional<SecretBytes> slotNonce = exports::randomBytes(kGcmNonceBytes);
    const std::optional<SecretBytes> dbNonce = exports::randomBytes(kGcmNonceBytes);
    if (!master || !salt || !slotNonce || !dbNonce)
        return std::nullopt;
    const std::optional<SecretBytes> slotKey =
        exports::scrypt(password, salt->view(), kScrypt, kAesKeyBytes);
    if (!slotKey)
        return std::nullopt;
    const std::optional<SealedGcm> wrapped =
        exports::sealAesGcm(slotKey->view(), slotNonce->view(), master->view());
    if (!wrapped)
        return std::nullopt;
    std::optional<SealedGcm> db;
    {
        const SecretBytes database = databaseOf(accounts);
        db = exports::sealAesGcm(master->view(), dbNonce->view(), database.view());
    }
    if (!db)
        return std::nullopt;

    const nlohmann::ordered_json slot = {
        {"type", kPasswordSlot},
        {"uuid", uuid().toStdString()},
        {"key", hexOf(wrapped->ciphertext)},
        {"key_params", gcmParams(slotNonce->view(), *wrapped)},
        {"n", kScrypt.n},
        {"r", kScrypt.r},
        {"p", kScrypt.p},
        {"salt", hexOf(salt->view())},
        // As Aegis marks the password slots it writes itself.
        {"repaired", true},
        {"is_backup", false},
    };
    const nlohmann::ordered_json vault = {
        {"version", kVaultVersion},
        {"header",
         {{"slots", nlohmann::ordered_json::array({slot})},
          {"params", gcmParams(dbNonce->view(), *db)}}},
        {"db", db->ciphertext.toBase64().toStdString()},
    };
    return QByteArray::fromStdString(vault.dump(4));
}

QByteArray plainLinksOf(const std::vector<OtpAccount> &accounts)
{
    // Every line is made before the file's text, so that it grows once and leaves no copy of a
    // secret behind.
    std::vector<QByteArray> lines;
    lines.reserve(accounts.size());
    qsizetype total = 0;
    for (const OtpAccount &account : accounts) {
        QString link = otpLinkOf(account.secret, account.issuer, account.account);
        lines.push_back(link.toUtf8());
        wipe(link);
        total += lines.back().size() + 1;
    }
    QByteArray text;
    text.reserve(total);
    for (QByteArray &line : lines) {
        text += line;
        text += '\n';
        wipe(line);
    }
    return text;
}

} // namespace tarnel
