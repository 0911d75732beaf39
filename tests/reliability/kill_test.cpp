#include "account_document.h"
#include "account_store.h"
#include "app_context.h"
#include "backup_file.h"
#include "envelope.h"
#include "fake_services.h"
#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <thread>

using namespace tarnel;
using namespace tarnel::test;

namespace {

constexpr auto kPin = "1234";
#ifdef TARNEL_SANITIZED
constexpr int kAccounts = 300; // the same cases at the sanitizer's pace
#else
constexpr int kAccounts = 1000;
#endif
constexpr int kKillsEach = 60;
const QStringList kForms = {QStringLiteral("Old"), QStringLiteral("New")};

QString accountId(int i)
{
    return QStringLiteral("acct%1").arg(i, 5, 10, QLatin1Char('0'));
}

// The real core in a process of its own, killed with SIGKILL at random moments while it writes;
// after every kill each file is whole in one of its forms and the next start reads everything.
class KillTest : public ::testing::Test
{
protected:
    KillTest()
    {
        const auto seed = std::random_device{}();
        std::cout << "random seed " << seed << std::endl;
        random.seed(seed);
        current.setPin(QString::fromLatin1(kPin));
    }

    [[nodiscard]] QString accountFolder() const { return dir + QStringLiteral("/tarnel_auth"); }

    // Runs the host to its end; its standard output.
    QByteArray runHost(const QString &mode, int expectedExit = 0)
    {
        QProcess host;
        host.start(QStringLiteral(TARNEL_CORE_HOST), {mode, dir});
        EXPECT_TRUE(host.waitForFinished(60000)) << mode.toStdString();
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), expectedExit) << host.readAllStandardError().toStdString();
        return host.readAllStandardOutput();
    }

    // Starts the host, waits until it is about to write, then kills it after `delay`.
    // True when the kill came before the host ended by itself.
    bool killDuring(const QString &mode, std::chrono::microseconds delay)
    {
        QProcess host;
        host.start(QStringLiteral(TARNEL_CORE_HOST), {mode, dir});
        while (!host.canReadLine()) {
            if (!host.waitForReadyRead(30000)) {
                ADD_FAILURE() << mode.toStdString()
                              << " never got ready: " << host.readAllStandardError().toStdString();
                return false;
            }
        }
        EXPECT_EQ(host.readLine(), "ready\n");
        std::this_thread::sleep_for(delay);
        const bool killed = host.state() == QProcess::Running;
        host.kill();
        host.waitForFinished(30000);
        return killed && host.exitStatus() == QProcess::CrashExit;
    }

    // No temporary file ever lies in the account folder, where read-back would list it.
    void expectOnlyAccountsInFolder()
    {
        const QStringList names =
            QDir(accountFolder())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_EQ(names.size(), kAccounts);
        for (const QString &name : names)
            EXPECT_TRUE(name.startsWith(u"acct") && name.size() == 9) << name.toStdString();
    }

    // The next start reads everything and removes what a killed writer left behind.
    void expectNextStartWorks(int accounts)
    {
        const QByteArray out = runHost(QStringLiteral("start"));
        EXPECT_EQ(
            out.toStdString(),
            QStringLiteral("settings ok\naccounts %1\nunreadable 0\n").arg(accounts).toStdString());
        EXPECT_TRUE(
            QDir(dir)
                .entryList({QStringLiteral(".tarnel-auth-tmp-*")}, QDir::Files | QDir::Hidden)
                .isEmpty());
    }

    // A kill tests what the program does, not what the disk does: in memory, the runs are
    // quick and the flushes do not wait on other processes' writes.
    QTemporaryDir root{QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/tarnel-kill-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/tarnel-kill-XXXXXX")};
    const QString dir = root.path() + QStringLiteral("/documents");
    std::mt19937 random;
    PinHolder current;
    FakeNotifier notifier;
    FakeClock clock{1700000000123456};
    const Envelope crypto{current, clock};
};

class ImportKillTest : public KillTest
{
protected:
    // The account folder holds every account in its "New" form; one backup of each form.
    void prepare()
    {
        FakeServices fakes;
        PlatformServices services = fakes.services();
        services.documents = std::make_shared<FakeDocumentsDirectory>(dir);
        QDir().mkpath(dir);
        AppContext context(services);
        context.pin().setPin(QString::fromLatin1(kPin));
        AccountStore records(context.documents(), crypto, *fakes.random, *fakes.clock);
        BackupFile backup(context.documents(), context.folder(), crypto, records, *fakes.clock);
        for (const QString &form : kForms) {
            std::vector<std::pair<QString, nlohmann::ordered_json>> documents;
            for (int i = 0; i < kAccounts; ++i) {
                documents.push_back(*records.document(AccountRecord::create(
                    accountId(i), QStringLiteral("JBSWY3DPEHPK3PXP"),
                    QStringLiteral("%1 %2").arg(form).arg(i), QStringLiteral("user %1").arg(i),
                    fakes.clock->nowMicros())));
            }
            ASSERT_EQ(context.documents().writeAll(documents), documents.size());
            ASSERT_TRUE(backup.backupExport(QStringLiteral("backup")));
            backups.append(readBytes(backup.localFile()));
        }
    }

    void useBackup(int form)
    {
        writeBytes(dir + QStringLiteral("/tarnel-auth.backup"), backups[form]);
    }

    // Every account document opens and holds one of the two forms of its account, whole.
    // Returns how many hold the "New" form.
    int expectWholeAccounts()
    {
        int newForms = 0;
        for (int i = 0; i < kAccounts; ++i) {
            const QString id = accountId(i);
            const QByteArray bytes = readBytes(accountFolder() + u'/' + id);
            const auto document =
                nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
            const auto stored = AccountDocument::fromMap(document);
            if (!stored || !stored->data) {
                ADD_FAILURE() << id.toStdString() << " is not a document: " << bytes.toStdString();
                continue;
            }
            const std::string plain = crypto.decrypt(*stored->data, QString()).toStdString();
            const auto record =
                AccountRecord::fromJson(nlohmann::ordered_json::parse(plain, nullptr, false), 0);
            if (!record) {
                ADD_FAILURE() << id.toStdString() << " holds no record: " << plain;
                continue;
            }
            EXPECT_EQ(record->id, id);
            EXPECT_EQ(record->secret, QStringLiteral("JBSWY3DPEHPK3PXP"));
            EXPECT_EQ(record->account, QStringLiteral("user %1").arg(i));
            const bool isNew = record->issuer == QStringLiteral("New %1").arg(i);
            EXPECT_TRUE(isNew || record->issuer == QStringLiteral("Old %1").arg(i))
                << record->issuer.value_or(QString()).toStdString();
            newForms += isNew ? 1 : 0;
        }
        return newForms;
    }

    QList<QByteArray> backups;
};

TEST_F(ImportKillTest, EveryAccountStaysWholeWhenTheImportIsKilled)
{
    prepare();
    // How long one whole import takes here, so that the kills fall across all of it.
    useBackup(0);
    QProcess host;
    host.start(QStringLiteral(TARNEL_CORE_HOST), {QStringLiteral("import"), dir});
    ASSERT_TRUE(host.waitForReadyRead(30000));
    QElapsedTimer whole;
    whole.start();
    ASSERT_TRUE(host.waitForFinished(60000));
    const auto importTime = std::chrono::microseconds(whole.nsecsElapsed() / 1000);
    ASSERT_EQ(host.readAllStandardOutput().toStdString(),
              "ready\nDecryption was successful\nImport completed successfully!\ndone\n");
    ASSERT_EQ(expectWholeAccounts(), 0);

    int killed = 0;
    int mixed = 0;
    for (int run = 0; run < kKillsEach; ++run) {
        SCOPED_TRACE(run);
        useBackup((run + 1) % 2);
        std::uniform_int_distribution<long> moment(0, importTime.count() * 6 / 5);
        killed += killDuring(QStringLiteral("import"), std::chrono::microseconds(moment(random)));
        expectOnlyAccountsInFolder();
        const int newForms = expectWholeAccounts();
        mixed += newForms > 0 && newForms < kAccounts ? 1 : 0;
        expectNextStartWorks(kAccounts);
        if (HasFailure())
            break;
    }
    std::cout << kKillsEach << " runs, " << killed << " killed before their end, " << mixed
              << " left both forms, one import took " << importTime.count() << " us" << std::endl;
}

TEST_F(KillTest, SettingsStayWholeWhenAWriterIsKilled)
{
    writeBytes(dir + QStringLiteral("/tarnel-auth"), R"({"encodePass":"dG9rZW4=","boolbio":true})");
    int killed = 0;
    int states = 0;
    for (int run = 0; run < kKillsEach; ++run) {
        SCOPED_TRACE(run);
        std::uniform_int_distribution<long> moment(0, 200000);
        killed += killDuring(QStringLiteral("settings"), std::chrono::microseconds(moment(random)));

        const QByteArray bytes = readBytes(dir + QStringLiteral("/tarnel-auth"));
        const auto settings =
            nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
        ASSERT_TRUE(settings.is_object()) << bytes.left(200).toStdString();
        EXPECT_EQ(settings.value("encodePass", ""), "dG9rZW4=");
        EXPECT_EQ(settings.value("boolbio", false), true);
        if (settings.contains("state")) {
            ++states;
            const int n = settings["state"].value("n", -1);
            const std::string pad(static_cast<std::size_t>(1000 + n % 4000),
                                  static_cast<char>('a' + n % 26));
            EXPECT_EQ(settings["state"].value("pad", ""), pad) << n;
        }
        EXPECT_TRUE(QDir(accountFolder()).isEmpty()) << "settings writes touched the accounts";
        expectNextStartWorks(0);
        if (HasFailure())
            break;
    }
    std::cout << kKillsEach << " runs, " << killed << " killed while writing, " << states
              << " found a written state" << std::endl;
}

} // namespace
