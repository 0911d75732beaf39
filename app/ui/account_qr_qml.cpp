#include "account_qr_qml.h"

#include "app_context.h"
#include "notices.h"
#include "otp_link_writer.h"
#include "wipe.h"

#include <algorithm>

namespace tarnel {

AccountQrQml::AccountQrQml(QObject *parent) : QrCodeOwner(parent) {}

bool AccountQrQml::mayStart() const
{
    return _context != nullptr && _context->accountsMayLeave();
}

bool AccountQrQml::show(const QString &accountId)
{
    clear();
    // Taken whatever follows: each showing asks the PIN again.
    if (_context == nullptr || !_context->takePinConfirmation() || !_code || !mayStart())
        return false;
    std::optional<OtpAccount> stored = _context->accountService().storedAccount(accountId);
    if (!stored)
        return false;
    QString link = otpLinkOf(stored->secret, stored->issuer, stored->account);
    QByteArray bytes = link.toUtf8();
    std::optional<QrMatrix> matrix = encodeQr(bytes);
    wipe(bytes);
    wipe(link);
    wipe(stored->secret);
    // A code whose modules would be too small for a camera is no better than none.
    if (!matrix || matrix->size > _code->largestReadable()) {
        if (matrix)
            std::fill(matrix->dark.begin(), matrix->dark.end(), std::uint8_t{0});
        _context->services().notifier->alert(notices::tooLongForQrCode());
        return false;
    }
    _code->setMatrix(std::move(*matrix));
    _issuer = stored->issuer;
    _account = stored->account;
    emit shownChanged();
    return true;
}

void AccountQrQml::clear()
{
    if (_code)
        _code->clear();
    if (_issuer.isEmpty() && _account.isEmpty())
        return;
    _issuer.clear();
    _account.clear();
    emit shownChanged();
}

} // namespace tarnel
