#include "home_screen_qml.h"

#include "app_context.h"
#include "main.h"
#include "models/account_tools.h"
#include "modules/session/secret_clipboard.h"
#include "modules/ui/secret_rule.h"

namespace tarnel {

HomeScreenQml::HomeScreenQml(QObject *parent) : QObject(parent) {}

HomeScreenQml::~HomeScreenQml()
{
    if (_model)
        _model->stop();
}

void HomeScreenQml::componentComplete()
{
    AppContext *context = contextOf(this);
    if (context == nullptr)
        return;
    const PlatformServices &services = context->services();
    _accounts = std::make_unique<AccountTools>(*context);
    _model = std::make_unique<HomeListModel>(context->authData(), context->documents(),
                                             _accounts->records, *services.clock);
    _model->start();
    emit modelChanged();
}

void HomeScreenQml::copy(int row)
{
    AppContext *context = contextOf(this);
    if (!_model || context == nullptr)
        return;
    if (SecretClipboard *const clipboard = SecretClipboard::of(this))
        clipboard->copy(_model->codeAt(row));
    context->services().notifier->message(tr("Copied!"));
}

void HomeScreenQml::remove(const QString &id)
{
    if (_model)
        _model->remove(id);
}

bool HomeScreenQml::add(const QString &secret, const QString &issuer, const QString &account)
{
    AppContext *context = contextOf(this);
    if (!_accounts || context == nullptr)
        return false;
    const PlatformServices &services = context->services();
    // A secret that would give no working code is never stored.
    const std::optional<QString> cleaned = cleanSecret(secret);
    if (!cleaned)
        return false;
    AuthData record = AuthData::create(_accounts->records.getNewID(), *cleaned, issuer, account,
                                       services.clock->nowMicros());
    if (!_accounts->records.save(record)) {
        services.notifier->message(tr("Error: Unknown exception"));
        return false;
    }
    services.notifier->message(tr("Account added successfully"));
    return true;
}

} // namespace tarnel
