#include "account_store.h"
#include "app_backup.h"
#include "app_context.h"
#include "backup_file.h"
#include "clock_check.h"
#include "cloud_backup.h"
#include "envelope.h"
#include "fake_services.h"
#include "servers.h"
#include "support/printers.h"

#include <QDir>
#include <gtest/gtest.h>
#include <optional>

using namespace tarnel;
using namespace tarnel::test;

namespace {

// Accounts that go up with one installation's backup and come down into another.
struct Installation
{
    // The PIN is set in the body because the context holding it must be built first, and the
    // context in turn takes its services from fakes, which must point at the right server by then.
    explicit Installation(const QString &pin, std::optional<quint16> port = {})
        : fakes(fakesFor(port))
    {
        context.pin().setPin(pin);
    }

    void exportTo(const CloudSettings &record, const QString &password)
    {
        cloud.exportToCloud(record, password);
        // ASSERT returns from this helper alone, so after a failed wait the calling test still
        // goes on to its own checks.
        ASSERT_TRUE(waitFor(&cloud, &CloudBackup::exportFinished));
    }

    void importFrom(const CloudSettings &record, const QString &password)
    {
        cloud.importFromCloud(record, password);
        ASSERT_TRUE(waitFor(&cloud, &CloudBackup::importFinished));
    }

    // Sorted by name, so the lists of two installations can be compared directly.
    [[nodiscard]] QStringList accounts() const
    {
        return QDir(fakes.folder.path() + QStringLiteral("/tarnel_auth"))
            .entryList(QDir::Files, QDir::Name);
    }

    void addAccounts(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("acc%1").arg(i, 6, 10, QLatin1Char('0'));
            ASSERT_TRUE(records.save(AccountRecord::create(id, QStringLiteral("JBSWY3DPEHPK3PXP"),
                                                           QStringLiteral("Issuer %1").arg(i),
                                                           QStringLiteral("me"), 0)));
        }
    }

    // Every stored account as "id issuer".
    [[nodiscard]] QStringList described()
    {
        QStringList out;
        const auto all = context.documents().readAll().documents;
        // A store that cannot be read yields one marker entry instead of an empty list, so it
        // cannot pass for a store without accounts.
        if (!all.has_value())
            return {QStringLiteral("<unreadable>")};
        for (const auto &[path, document] : all->items()) {
            const auto account = records.readBack(document);
            // The secret is part of the text, as in "acc000000 JBFHX9CSUMMI2IFV Issuer 0", so a
            // secret changed on the way makes the lists differ.
            out.append(account ? account->id.value_or(QString()) + u' ' +
                                     account->secret.value_or(QString()) + u' ' +
                                     account->issuer.value_or(QString())
                               : QStringLiteral("<bad>"));
        }
        // Makes the comparison independent of the order in which the documents are read.
        out.sort();
        return out;
    }

    // Pointed at the test server (the checked s3rver unless told) before anything copies the
    // services.
    static FakeServices fakesFor(std::optional<quint16> port)
    {
        FakeServices made;
        made.s3 = Servers::get().transportTo(port.value_or(Servers::get().s3Port));
        return made;
    }

    // Declaration order matters here: the context is built from fakes, and the references below
    // are bound to parts of the context.
    FakeServices fakes;
    AppContext context{fakes.services()};
    const Envelope &crypto = context.envelope();
    AccountStore &records = context.accountStore();
    CloudBackup &cloud = context.backups().cloud();
};

} // namespace

TEST(CloudAccounts, EveryAccountTravelsToAnotherInstallation)
{
    const CloudSettings record{QStringLiteral("127.0.0.1"), QStringLiteral("S3RVER"),
                               QStringLiteral("S3RVER"), QStringLiteral("accounts")};
    const QString password = QStringLiteral("backup password");

    Installation here(QStringLiteral("1234"));
    here.addAccounts(25);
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
        EXPECT_EQ(account->secret, QStringLiteral("JBSWY3DPEHPK3PXP"));
    }
}

// Services that keep the bucket in another region, do not answer the location request, or are
// typed with their scheme and port: an export from one installation restores in another.
TEST(CloudAccounts, TravelThroughServicesOfEveryKind)
{
    const Servers &servers = Servers::get();
    const QString s3Port = QString::number(servers.s3Port);
    const QString httpPort = QString::number(servers.frontPort(QStringLiteral("http")));
    // The last two rows give the transport a closed port, so they can succeed only if the port
    // typed in the url is the one used.
    const struct
    {
        const char *name;
        QString url;
        quint16 port; // the transport's, which a port in the url overrides
        QString bucket;
    } cases[] = {
        {"region named by the location answer", QStringLiteral("127.0.0.1"),
         servers.frontPort(QStringLiteral("location-named")), QStringLiteral("location-named")},
        {"region named by the refusal of a wrong one", QStringLiteral("127.0.0.1"),
         servers.frontPort(QStringLiteral("regional")), QStringLiteral("regional")},
        {"location request not implemented", QStringLiteral("127.0.0.1"),
         servers.frontPort(QStringLiteral("no-location")), QStringLiteral("no-location")},
        {"location request denied to an object key", QStringLiteral("127.0.0.1"),
         servers.frontPort(QStringLiteral("object-key")), QStringLiteral("object-key")},
        {"scheme and port typed", QStringLiteral("https://127.0.0.1:") + s3Port + u'/',
         closedPort(), QStringLiteral("typed-port")},
        {"plain http to loopback", QStringLiteral("HTTP://127.0.0.1:") + httpPort, closedPort(),
         QStringLiteral("plain-http")},
    };
    const QString password = QStringLiteral("backup password");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CloudSettings record{c.url, QStringLiteral("S3RVER"), QStringLiteral("S3RVER"),
                                   c.bucket};
        // Both installations are made anew for each row, so notices and accounts start out empty
        // and the exact lists below hold.
        Installation here(QStringLiteral("1234"), c.port);
        here.addAccounts(3);
        here.exportTo(record, password);
        EXPECT_EQ(here.fakes.notifier->notices,
                  QStringList({QStringLiteral("File saved!"),
                               QStringLiteral("Export completed successfully!")}));

        Installation there(QStringLiteral("1234"), c.port);
        there.importFrom(record, password);
        EXPECT_EQ(there.fakes.notifier->notices,
                  QStringList({QStringLiteral("Decryption was successful"),
                               QStringLiteral("Import completed successfully!")}));
        EXPECT_EQ(there.described(), here.described());
        // Two unreadable stores would also compare equal, each with its single marker; the count
        // of 3 excludes that.
        EXPECT_EQ(there.described().size(), 3);
    }
}

// A server whose clock is 47 s behind ours tells the home screen that ours may be ahead.
TEST(CloudAccounts, AnAnswerFromASkewedServerWarnsOfTheClock)
{
    const CloudSettings record{QStringLiteral("127.0.0.1"), QStringLiteral("S3RVER"),
                               QStringLiteral("S3RVER"), QStringLiteral("accounts")};
    Installation here(QStringLiteral("1234"), Servers::get().frontPort(QStringLiteral("skewed")));
    EXPECT_TRUE(here.context.clockCheck().warning().isEmpty());
    here.addAccounts(1);
    here.exportTo(record, QStringLiteral("backup password"));
    const QString warning = here.context.clockCheck().warning();
    // The Date is cut to its second and the answer travels: a second of slack each way.
    EXPECT_TRUE(warning == QStringLiteral("Your clock is 47 s ahead: codes may be refused") ||
                warning == QStringLiteral("Your clock is 46 s ahead: codes may be refused") ||
                warning == QStringLiteral("Your clock is 48 s ahead: codes may be refused"))
        << warning.toStdString();
}
