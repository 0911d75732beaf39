// The settings file as the store loads it, and the values read from it: the PIN check token and
// the cloud settings with their sealed secret. A write afterwards serialises what was loaded.
#include "cloud_settings.h"
#include "documents_folder.h"
#include "envelope.h"
#include "fake_clock.h"
#include "fake_notifier.h"
#include "harness.h"
#include "key_value_store.h"
#include "pin_holder.h"
#include "pin_settings.h"

#include <QFile>

using namespace tarnel;

namespace {

const QString kFileName = QStringLiteral("tarnel-auth");

void waitForWrites(const KeyValueStore &settings)
{
    while (settings.writing())
        QCoreApplication::processEvents();
}

QByteArray fileBytes(const DocumentsFolder &folder)
{
    QFile file(folder.path() + u'/' + kFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The values the program reads from the settings.
struct Values
{
    std::optional<QString> token;
    bool bio = false;
    std::optional<CloudSettings> cloud;
};

Values valuesOf(const KeyValueStore &settings, PinSettings &local, const Envelope &crypto)
{
    Values values{.token = local.pinToken(), .bio = local.biometricsEnabled(), .cloud = {}};
    if (const auto cloud = settings.read("s3storagedata"))
        values.cloud = CloudSettings::fromJson(*cloud, crypto);
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication();
    static PinHolder current;
    static test::FakeNotifier notifier;
    static const test::FakeClock clock(1700000000123456);
    static const Envelope crypto(current, clock);
    static const DocumentsFolder folder(fuzz::scratchFolder());
    current.setPin(QStringLiteral("1234"));

    {
        QFile file(folder.path() + u'/' + kFileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(fuzz::bytes(data, size));
    }
    KeyValueStore settings(folder, kFileName);
    while (!settings.isReady())
        QCoreApplication::processEvents();

    PinSettings local(settings);
    if (const auto token = local.pinToken())
        (void)crypto.decryptPasswordPin(QStringLiteral("1234"), *token);
    const Values loaded = valuesOf(settings, local, crypto);

    // Written back as the program writes them: the token as it stands, the cloud record from the
    // options screen, the flag by itself.
    if (loaded.token)
        local.setPinToken(*loaded.token);
    if (loaded.cloud)
        settings.write("s3storagedata", loaded.cloud->toJson(crypto));
    local.enableBiometrics();
    waitForWrites(settings);
    const QByteArray written = fileBytes(folder);

    KeyValueStore reloaded(folder, kFileName);
    while (!reloaded.isReady())
        QCoreApplication::processEvents();
    PinSettings reloadedLocal(reloaded);
    const Values again = valuesOf(reloaded, reloadedLocal, crypto);
    fuzz::require(again.token == loaded.token, "the token reads back");
    fuzz::require(again.bio, "the biometric flag reads back");
    std::optional<CloudSettings> expected = loaded.cloud;
    // The envelope of an empty secret opens to the empty text, which reads as a failure: the
    // envelope itself then stands as the secret.
    if (expected && expected->secret && expected->secret->isEmpty())
        expected->secret = crypto.encrypt(QString(), QString());
    fuzz::require(again.cloud == expected, "the cloud settings read back");

    // Everything else in the file is kept as it was read: written again, it is the same file.
    reloadedLocal.enableBiometrics();
    waitForWrites(reloaded);
    fuzz::require(fileBytes(folder) == written, "the settings file reads back whole");
    return 0;
}
