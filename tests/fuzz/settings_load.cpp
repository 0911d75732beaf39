// The settings file as the store loads it, and the values read from it: the PIN check token and
// the cloud settings with their sealed secret. A write afterwards serialises what was loaded.
#include "fake_clock.h"
#include "fake_notifier.h"
#include "harness.h"
#include "models/s3storage.h"
#include "modules/crypto/crypto.h"
#include "modules/mylocalstorage/my_local_storage.h"
#include "singleton/password_singleton.h"
#include "store/documents_folder.h"
#include "store/key_value_store.h"

#include <QFile>

using namespace tarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication();
    static PasswordSingleton current;
    static test::FakeNotifier notifier;
    static const test::FakeClock clock(1700000000123456);
    static const Crypto crypto(current, notifier, clock);
    static const DocumentsFolder folder(fuzz::scratchFolder());
    current.setPassword(QStringLiteral("1234"));

    const QString name = QStringLiteral("tarnel-auth");
    {
        QFile file(folder.path() + u'/' + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(fuzz::bytes(data, size));
    }
    KeyValueStore settings(folder, name);
    while (!settings.isReady())
        QCoreApplication::processEvents();

    MyLocalStorage local(settings);
    if (const auto token = local.getEncodePass())
        (void)crypto.decryptPasswordPin(QStringLiteral("1234"), *token);
    (void)local.getEnableBio();
    if (const auto cloud = settings.read("s3storagedata"))
        (void)S3storageModel::fromJson(*cloud, crypto);

    local.setEnableBio();
    while (settings.writing())
        QCoreApplication::processEvents();
    return 0;
}
