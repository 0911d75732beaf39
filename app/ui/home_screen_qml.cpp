#include "home_screen_qml.h"

#include "account_tools.h"
#include "app_context.h"
#include "secret_rule.h"
#include "secret_clipboard.h"
#include "qml_context.h"

namespace tarnel {

HomeScreenQml::HomeScreenQml(QObject *parent) : ContextElement(parent) {}

HomeScreenQml::~HomeScreenQml()
{
    if (_model)
        _model->stop();
}

void HomeScreenQml::componentComplete()
{
    if (_context == nullptr)
        return;
    const PlatformServices &services = _context->services();
    _accounts = std::make_unique<AccountTools>(*_context);
    _model = std::make_unique<HomeListModel>(_context->accounts(), _context->documents(),
                                             _accounts->records, *services.clock);
    _model->start();
    emit modelChanged();
}

void HomeScreenQml::copy(int row)
{
    if (!_model)
        return;
    if (SecretClipboard *const clipboard = SecretClipboard::of(this))
        clipboard->copy(_model->codeAt(row));
    _context->services().notifier->message(tr("Copied!"));
}

void HomeScreenQml::remove(const QString &id)
{
    if (_model)
        _model->remove(id);
}

bool HomeScreenQml::add(const QString &secret, const QString &issuer, const QString &account)
{
    if (!_accounts)
        return false;
    const PlatformServices &services = _context->services();
    // A secret that would give no working code is never stored.
    const std::optional<QString> cleaned = cleanSecret(secret);
    if (!cleaned)
        return false;
    AccountRecord record = AccountRecord::create(_accounts->records.getNewID(), *cleaned, issuer, account,
                                       services.clock->nowMicros());
    if (!_accounts->records.save(record)) {
        services.notifier->message(tr("Error: Unknown exception"));
        return false;
    }
    services.notifier->message(tr("Account added successfully"));
    return true;
}

} // namespace tarnel
