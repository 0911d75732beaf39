// A host of the real core for tests that run it as its own process: they kill it mid-write, start
// it again, or search what it printed and wrote. Notices go to standard output.
//
//   core_host import DIR      imports DIR/tarnel-auth.backup under "backup" with PIN 1234
//   core_host settings DIR    rewrites the settings file until killed
//   core_host start DIR       starts as the program does and reads everything back
//   core_host journey DIR PORT CA_FILE ACCESS BUCKET   (PIN, account secret and S3 secret on
//                             standard input, one a line) registers, adds an account, stores the
//                             cloud settings, exports to the file and to the bucket, imports back
#include "account_store.h"
#include "app_backup.h"
#include "app_context.h"
#include "backup_file.h"
#include "cloud_backup.h"
#include "cloud_settings.h"
#include "envelope.h"
#include "fake_secure_storage.h"
#include "pin_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <iostream>

using namespace tarnel;

namespace {

const QString kPin = QStringLiteral("1234");

class PrintingNotifier final : public Notifier
{
public:
    void message(const QString &text) override { say(text); }
    void alert(const QString &text) override { say(QStringLiteral("alert: ") + text); }

private:
    static void say(const QString &text) { std::cout << text.toStdString() << std::endl; }
};

PlatformServices servicesIn(const QString &folder)
{
    PlatformServices services = PlatformServices::system();
    services.documents = std::make_shared<FixedDocumentsDirectory>(folder);
    services.notifier = std::make_shared<PrintingNotifier>();
    services.secureStorage = std::make_shared<test::FakeSecureStorage>();
    return services;
}

bool waitUntil(const std::function<bool()> &condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

int import(const QString &folder)
{
    AppContext context(servicesIn(folder));
    context.pin().setPin(kPin);
    std::cout << "ready" << std::endl;
    context.backups().importFile(QStringLiteral("backup"));
    std::cout << "done" << std::endl;
    return 0;
}

int settings(const QString &folder)
{
    AppContext context(servicesIn(folder));
    KeyValueStore &store = context.settings();
    waitUntil([&] { return store.isReady(); });
    std::cout << "ready" << std::endl;
    // Each state is whole: its padding is its number's letter, as long as its number says.
    for (int n = 0;; ++n) {
        const std::string pad(static_cast<std::size_t>(1000 + n % 4000),
                              static_cast<char>('a' + n % 26));
        store.write("state", {{"n", n}, {"pad", pad}});
        waitUntil([&] { return !store.writing(); });
    }
}

int start(const QString &folder)
{
    AppContext context(servicesIn(folder));
    context.pin().setPin(kPin);
    KeyValueStore &store = context.settings();
    bool settingsOk = false;
    QObject::connect(&store, &KeyValueStore::ready, [&](bool ok) { settingsOk = ok; });
    waitUntil([&] { return store.isReady(); });
    const auto &services = context.services();
    const Envelope crypto(context.pin(), *services.clock);
    AccountStore records(context.documents(), crypto, *services.random, *services.clock);
    int accounts = 0;
    int unreadable = 0;
    if (const auto all = context.documents().readAll().documents) {
        for (const auto &[path, document] : all->items())
            ++(records.readBack(document) ? accounts : unreadable);
    }
    std::cout << "settings " << (settingsOk ? "ok" : "unreadable") << "\naccounts " << accounts
              << "\nunreadable " << unreadable << std::endl;
    return settingsOk && unreadable == 0 ? 0 : 1;
}

int journey(const QString &folder, const QStringList &arguments)
{
    QTextStream input(stdin);
    const QString pin = input.readLine();
    const QString accountSecret = input.readLine();
    const QString s3Secret = input.readLine();

    PlatformServices services = servicesIn(folder);
    services.s3.port = static_cast<quint16>(arguments.at(0).toUInt());
    QFile ca(arguments.at(1));
    if (!ca.open(QIODevice::ReadOnly))
        return 2;
    services.s3.extraCaPem = ca.readAll();
    AppContext context(services);
    const Envelope crypto(context.pin(), *services.clock);
    KeyValueStore &store = context.settings();
    waitUntil([&] { return store.isReady(); });

    // Registration, as the PIN screen does it.
    PinSettings local(store);
    local.setPinToken(crypto.setupPasswordPin(pin));
    context.pin().setPin(pin);

    AccountStore records(context.documents(), crypto, *services.random, *services.clock);
    const QString id = records.getNewID();
    if (!records.save(AccountRecord::create(id, accountSecret, QStringLiteral("Example"),
                                            QStringLiteral("me@example.com"),
                                            services.clock->nowMicros())))
        return 3;

    const CloudSettings cloud{QStringLiteral("127.0.0.1"), arguments.at(2), s3Secret,
                              arguments.at(3)};
    store.write("s3storagedata", cloud.toJson(crypto));

    if (!context.backups().exportFile(QString()))
        return 4;
    CloudBackup &copies = context.backups().cloud();
    bool exported = false;
    QObject::connect(&copies, &CloudBackup::exportFinished, [&] { exported = true; });
    copies.exportToCloud(CloudSettings::fromJson(*store.read("s3storagedata"), crypto), QString());
    waitUntil([&] { return exported; });
    bool imported = false;
    QObject::connect(&copies, &CloudBackup::importFinished, [&] { imported = true; });
    copies.importFromCloud(cloud, QString());
    waitUntil([&] { return imported; });
    waitUntil([&] { return !store.writing(); });
    std::cout << "done" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    const QString &mode = arguments[0];
    const QString &folder = arguments[1];
    if (mode == u"import")
        return import(folder);
    if (mode == u"settings")
        return settings(folder);
    if (mode == u"start")
        return start(folder);
    if (mode == u"journey" && arguments.size() == 6)
        return journey(folder, arguments.mid(2));
    return 2;
}
