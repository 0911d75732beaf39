#include "crypto_qml.h"

#include "app_context.h"
#include "envelope.h"
#include "notices.h"

namespace tarnel {

std::optional<Envelope> CryptoQml::envelope() const
{
    if (_context == nullptr)
        return std::nullopt;
    return Envelope(_context->pin(), *_context->services().clock);
}

QString CryptoQml::generateMd5(const QString &text) const
{
    return Envelope::generateMd5(text);
}

QString CryptoQml::encrypt(const QString &plain, const QString &password) const
{
    const auto envelope = this->envelope();
    return envelope ? envelope->encrypt(plain, password) : QString();
}

QString CryptoQml::decrypt(const QString &envelope, const QString &password, bool report) const
{
    const auto opener = this->envelope();
    if (!opener)
        return {};
    const std::optional<QString> opened = opener->open(envelope, password);
    if (report)
        _context->services().notifier->message(notices::ofDecryption(opened.has_value()));
    return opened.value_or(QString());
}

QString CryptoQml::setupPasswordPin(const QString &pin) const
{
    const auto envelope = this->envelope();
    return envelope ? envelope->setupPasswordPin(pin) : QString();
}

bool CryptoQml::decryptPasswordPin(const QString &pin, const QString &token) const
{
    const auto envelope = this->envelope();
    return envelope && envelope->decryptPasswordPin(pin, token);
}

} // namespace tarnel
