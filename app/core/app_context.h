#pragma once

#include "notice_queue.h"
#include "platform_services.h"
#include "account_map.h"
#include "pin_holder.h"
#include "document_store.h"
#include "documents_folder.h"
#include "key_value_store.h"

#include <QObject>
#include <memory>

namespace tarnel {

// The process-wide state of one running library: the host's services, the singletons and the
// stores and the window's notice queue. The entry routine makes one per engine; a test makes a
// fresh one, so each starts clean. Every notice raised through services().notifier goes to the
// queue, which tells the host's notifier in turn.
class AppContext : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kSettingsName = "tarnel-auth";

    explicit AppContext(PlatformServices services, QObject *parent = nullptr);
    ~AppContext() override;

    [[nodiscard]] const PlatformServices &services() const { return _services; }
    [[nodiscard]] PinHolder &pin() { return _pin; }
    [[nodiscard]] AccountMap &accounts() { return _accounts; }
    [[nodiscard]] const DocumentsFolder &folder() const { return *_folder; }
    [[nodiscard]] DocumentStore &documents() { return *_documents; }
    // Made at first use; loading the file starts then.
    [[nodiscard]] KeyValueStore &settings();
    // What the fingerprint reader asks of the user while it waits; empty when it does not wait.
    [[nodiscard]] const QString &biometricPrompt() const { return _biometricPrompt; }
    [[nodiscard]] NoticeQueue &notices() { return *_notices; }

signals:
    void biometricPromptChanged();

private:
    PlatformServices _services;
    std::shared_ptr<NoticeQueue> _notices;
    PinHolder _pin;
    AccountMap _accounts;
    std::unique_ptr<DocumentsFolder> _folder;
    std::unique_ptr<DocumentStore> _documents;
    std::unique_ptr<KeyValueStore> _settings;
    QString _biometricPrompt;
};

} // namespace tarnel
