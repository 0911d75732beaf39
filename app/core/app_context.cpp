#include "app_context.h"

#include <stdexcept>

namespace tarnel {

AppContext::AppContext(PlatformServices services, QObject *parent)
    : QObject(parent), _services(std::move(services))
{
    if (!_services.complete())
        throw std::invalid_argument("AppContext needs every platform service");
    _notices = std::make_shared<NoticeQueue>(_services.clock, _services.notifier);
    _services.notifier = _notices;
    _folder = std::make_unique<DocumentsFolder>(_services.documents->path());
    _folder->removeLeftovers();
    _documents = std::make_unique<DocumentStore>(*_folder);
    _services.biometrics->setPromptHandler([this](const QString &text) {
        _biometricPrompt = text;
        emit biometricPromptChanged();
    });
}

AppContext::~AppContext()
{
    // What was built on the context (the program's backups) goes while the context is whole.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
    _services.biometrics->setPromptHandler({});
}

KeyValueStore &AppContext::settings()
{
    if (!_settings)
        _settings = std::make_unique<KeyValueStore>(*_folder, QLatin1String(kSettingsName));
    return *_settings;
}

} // namespace tarnel
