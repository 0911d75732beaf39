#include "crypto_qml.h"

#include "app_context.h"
#include "envelope.h"

#include <QCoreApplication>

namespace tarnel {

std::optional<Envelope> CryptoQml::envelope() const
{
    if (_context == nullptr)
        return std::nullopt;
    const PlatformServices &services = _context->services();
    return Envelope(_context->pin(), *services.notifier, *services.clock);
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
    const QString plain = opener->decrypt(envelope, password, false);
    if (report)
        _context->services().notifier->message(
            plain.isEmpty() ? QCoreApplication::translate(
                                  "Crypto", "Decryption failed, possibly incorrect password.")
                            : QCoreApplication::translate("Crypto", "Decryption was successful"));
    return plain;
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
