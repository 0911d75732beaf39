#include "app_context.h"

#include "app_backup.h"
#include "cloud_backup.h"
#include "notices.h"
#include "pin_settings.h"

#include <QCoreApplication>
#include <stdexcept>
#include <utility>

namespace tarnel {

namespace {

// Checked before any member uses them.
PlatformServices complete(PlatformServices services)
{
    if (!services.complete())
        throw std::invalid_argument("AppContext needs every platform service");
    return services;
}

} // namespace

AppContext::AppContext(PlatformServices services, QObject *parent)
    : QObject(parent), _services(complete(std::move(services))), _envelope(_pin, *_services.clock)
{
    _notices = std::make_shared<NoticeQueue>(_services.clock, _services.notifier);
    _services.notifier = _notices;
    _folder = std::make_unique<DocumentsFolder>(_services.documents->path());
    _folder->removeLeftovers();
    _documents = std::make_unique<DocumentStore>(*_folder);
    _accountStore =
        std::make_unique<AccountStore>(*_documents, _envelope, *_services.random, *_services.clock);
    _backupFile = std::make_unique<BackupFile>(*_documents, *_folder, _envelope, *_accountStore,
                                               *_services.clock);
    _accountService = std::make_unique<AccountService>(_accounts, *_documents, *_accountStore,
                                                       *_backupFile, _pin, *_services.clock);
    _backups = std::make_unique<AppBackup>(*this, *_backupFile);
    _clockCheck = std::make_unique<ClockCheck>(_services.clockSync);
    connect(&_backups->cloud(), &CloudBackup::serverClockOffset, _clockCheck.get(),
            &ClockCheck::reportServerOffset);
    _services.biometrics->setPromptHandler([this](const QString &text) {
        _biometricPrompt = text;
        emit biometricPromptChanged();
    });
    // The desktop's lock and sleep lock an unlocked program; a locked one has nothing to end.
    _services.session->onLock([this] {
        if (isUnlocked())
            lock();
    });
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &AppContext::lock);
}

AppContext::~AppContext()
{
    _backups.reset();
    _services.session->onLock({});
    _services.biometrics->setPromptHandler({});
}

KeyValueStore &AppContext::settings()
{
    if (!_settings) {
        _settings = std::make_unique<KeyValueStore>(*_folder, QLatin1String(kSettingsName));
        // Otherwise the registration panel would look like a first start.
        connect(_settings.get(), &KeyValueStore::ready, this, [this] {
            if (_settings->pathUnreadable())
                _services.notifier->alert(notices::settingsUnreadable(_settings->filePath()));
        });
    }
    return *_settings;
}

void AppContext::handOver(HandOver request)
{
    _handOver = std::move(request);
    emit handOverWaiting();
}

std::optional<HandOver> AppContext::takeHandOver()
{
    if (!isUnlocked())
        return std::nullopt;
    return std::exchange(_handOver, std::nullopt);
}

bool AppContext::confirmPin(const QString &pin)
{
    const std::optional<QString> token = PinSettings(settings()).pinToken();
    // The envelope reads an empty password as the current PIN: typed, it is no PIN.
    _pinConfirmed =
        isUnlocked() && !pin.isEmpty() && token && _envelope.decryptPasswordPin(pin, *token);
    return _pinConfirmed;
}

bool AppContext::takePinConfirmation()
{
    return std::exchange(_pinConfirmed, false);
}

bool AppContext::accountsMayLeave() const
{
    if (!isUnlocked())
        return false;
    if (_backups->cloud().running()) {
        _services.notifier->alert(notices::cloudTransferRunning());
        return false;
    }
    return true;
}

bool AppContext::allAccountsMayLeave() const
{
    if (!accountsMayLeave())
        return false;
    if (_accounts.records().empty()) {
        _services.notifier->alert(notices::noAccountsToMove());
        return false;
    }
    return true;
}

void AppContext::lock()
{
    _pinConfirmed = false;
    // Nothing of a running transfer lands after the lock.
    _backups->cloud().cancel();
    _services.clipboard->forget();
    _pin.setPin(QString());
    _accounts.clear();
    emit locked();
}

} // namespace tarnel
