#include "home_screen_qml.h"

#include "app_context.h"
#include "notices.h"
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
    _model = std::make_unique<HomeListModel>(_context->accounts(), *_context->services().clock);
    _following = _context->accountService().follow();
    // Said once, with the first reading: the accounts of those files are not listed.
    connect(_following.get(), &DocumentWatch::unreadable, this, [this](const QStringList &paths) {
        _context->services().notifier->alert(notices::accountFilesUnreadable(paths));
    });
    _model->start();
    emit modelChanged();
}

void HomeScreenQml::copy(int row)
{
    if (!_model)
        return;
    _context->services().clipboard->copySecret(_model->codeAt(row));
    _context->services().notifier->message(notices::copied());
}

void HomeScreenQml::remove(const QString &id)
{
    if (_context != nullptr)
        _context->accountService().remove(id);
}

bool HomeScreenQml::add(const QString &secret, const QString &issuer, const QString &account)
{
    if (_context == nullptr)
        return false;
    const AddOutcome outcome = _context->accountService().add(secret, issuer, account);
    if (const QString said = notices::ofAdding(outcome); !said.isEmpty())
        _context->services().notifier->message(said);
    return outcome == AddOutcome::Added;
}

} // namespace tarnel
