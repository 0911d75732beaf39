#include "app_context.h"
#include "fake_services.h"
#include "models/ext_authdata.h"
#include "modules/crypto/crypto.h"
#include "modules/import_export/cloud_backup.h"
#include "modules/import_export/import_export.h"
#include "servers.h"
#include "support/printers.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tarnel;
using namespace tarnel::test;

namespace {

// Accounts that go up with one installation's backup and come down into another.
struct Installation
{
    explicit Installation(const QString &pin) { context.password().setPassword(pin); }

    void exportTo(const S3storageModel &record, const QString &password)
    {
        cloud.exportToCloud(record, password);
        ASSERT_TRUE(waitFor(&cloud, &CloudBackup::exportFinished));
    }

    void importFrom(const S3storageModel &record, const QString &password)
    {
        cloud.importFromCloud(record, password);
        ASSERT_TRUE(waitFor(&cloud, &CloudBackup::importFinished));
    }

    [[nodiscard]] QStringList accounts() const
    {
        return QDir(fakes.folder.path() + QStringLiteral("/tarnel_auth"))
            .entryList(QDir::Files, QDir::Name);
    }

    // Pointed at the test server before anything copies the services.
    FakeServices fakes = [] {
        FakeServices made;
        made.s3 = Servers::get().transportTo(Servers::get().s3Port);
        return made;
    }();
    AppContext context{fakes.services()};
    Crypto crypto{context.password(), *fakes.notifier, *fakes.clock};
    ExtAuthData records{context.documents(), crypto, *fakes.random, *fakes.clock};
    ImportExport backup{context.documents(), context.folder(), crypto, records,
                        *fakes.notifier,     *fakes.clock};
    CloudBackup cloud{fakes.services(),
                      [this](const QString &password) { return backup.backupExport(password); },
                      [this](const QByteArray &bytes, const QString &password) {
                          return backup.acceptDownload(bytes, password);
                      },
                      [this](const QString &password) { backup.backupImport(password); }};
};

} // namespace

TEST(CloudAccounts, EveryAccountTravelsToAnotherInstallation)
{
    const S3storageModel record{QStringLiteral("127.0.0.1"), QStringLiteral("S3RVER"),
                                QStringLiteral("S3RVER"), QStringLiteral("accounts")};
    const QString password = QStringLiteral("backup password");

    Installation here(QStringLiteral("1234"));
    for (int i = 0; i < 25; ++i) {
        const QString id = QStringLiteral("acc%1").arg(i, 6, 10, QLatin1Char('0'));
        ASSERT_TRUE(here.records.save(AuthData::create(id, QStringLiteral("JBSWY3DPEHPK3PXP"),
                                                       QStringLiteral("Issuer %1").arg(i),
                                                       QStringLiteral("me"), 0)));
    }
    here.exportTo(record, password);
    EXPECT_EQ(here.fakes.notifier->notices,
              QStringList({QStringLiteral("File saved!"),
                           QStringLiteral("Export completed successfully!")}));

    // The same PIN elsewhere: every account comes back and opens.
    Installation there(QStringLiteral("1234"));
    there.importFrom(record, password);
    EXPECT_EQ(there.fakes.notifier->notices,
              QStringList({QStringLiteral("Decryption was successful"),
                           QStringLiteral("Import completed successfully!")}));
    EXPECT_EQ(there.accounts(), here.accounts());
    ASSERT_EQ(there.accounts().size(), 25);
    auto all = there.context.documents().readAll().documents;
    ASSERT_TRUE(all.has_value());
    for (const auto &[path, document] : all->items()) {
        const auto account = there.records.readBack(document);
        ASSERT_TRUE(account.has_value()) << path;
        EXPECT_EQ(account->title, QStringLiteral("JBSWY3DPEHPK3PXP"));
    }
}
