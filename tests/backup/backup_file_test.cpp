#include "app_backup.h"
#include "support/context_fixture.h"
#include "support/descriptor_limit.h"
#include "support/file_size_limit.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

using namespace tarnel;
using namespace tarnel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kSaved = QStringLiteral("File saved!");
const QString kGood = QStringLiteral("Decryption was successful");
const QString kBad = QStringLiteral("Decryption failed, possibly incorrect password.");
const QString kError = QStringLiteral("Error: Unknown exception");
const QString kDone = QStringLiteral("Import completed successfully!");

class BackupTest : public ContextTest
{
protected:
    [[nodiscard]] QString backupFile() const
    {
        return documentsPath() + QStringLiteral("/tarnel-auth.backup");
    }

    [[nodiscard]] QString envelope(const Json &plain, const QString &password) const
    {
        return crypto.encrypt(QString::fromStdString(plain.dump()), password);
    }

    // A backup whose entries are given as they stand, under the backup password "pw".
    void writeBackup(const Json &snapshot) const
    {
        writeBytes(backupFile(), envelope(snapshot, QStringLiteral("pw")).toLatin1());
    }

    // A well-formed backup entry of the current PIN.
    [[nodiscard]] Json entry(const QString &id, const QString &issuer)
    {
        return records.document(record(id, issuer))->second;
    }

    [[nodiscard]] QStringList storedIds() const { return filesBelow(accountFolder()); }

    // The backup file as the program uses it: with what the user is told.
    struct
    {
        AppBackup &program;
        BackupFile &file;
        bool backupExport(const QString &password) { return program.exportFile(password); }
        void backupImport(const QString &password) { program.importFile(password); }
        bool writeFile(const QString &text) { return file.writeFile(text); }
        [[nodiscard]] QString readFile() const { return file.readFile(); }
        [[nodiscard]] QString localFile() const { return file.localFile(); }
    } backup{context.backups(), context.backupFile()};
};

} // namespace

TEST_F(BackupTest, ExportWritesTheSnapshotEnvelopeByteForByte)
{
    AccountRecord account = record(QStringLiteral("k3v9x0abc"));
    account.account = QStringLiteral("me@example.com \"quoted\"");
    ASSERT_TRUE(records.save(account));
    ASSERT_TRUE(backup.backupExport(QStringLiteral("backup pw")));
    EXPECT_EQ(fakes.notifier->notices, QStringList{kSaved});

    const QByteArray inner =
        crypto
            .encrypt(QString::fromUtf8(fixture(QStringLiteral("account_record.json"))),
                     QString::fromLatin1(kPin))
            .toLatin1();
    const QByteArray snapshot =
        fixture(QStringLiteral("backup_snapshot.json")).replace("%DATA%", inner);
    EXPECT_EQ(readBytes(backupFile()),
              crypto.encrypt(QString::fromUtf8(snapshot), QStringLiteral("backup pw")).toLatin1());
    EXPECT_EQ(modeOf(backupFile()), 0600u);
}

TEST_F(BackupTest, EmptyExportIsNullAndImportsToNothing)
{
    ASSERT_TRUE(backup.backupExport(QString()));
    EXPECT_EQ(crypto.decrypt(QString::fromLatin1(readBytes(backupFile())), QString()),
              QStringLiteral("null"));
    backup.backupImport(QString());
    EXPECT_EQ(fakes.notifier->notices, QStringList({kSaved, kGood}));
    EXPECT_EQ(storedIds(), QStringList());
}

TEST_F(BackupTest, RoundTripMergesById)
{
    for (const char *id : {"aaaaaaaa1", "aaaaaaaa2", "aaaaaaaa3"})
        ASSERT_TRUE(records.save(record(QString::fromLatin1(id), QStringLiteral("Before"))));
    ASSERT_TRUE(backup.backupExport(QString())); // under the current password

    // Change one, remove one, add one; then restore.
    ASSERT_TRUE(records.save(record(QStringLiteral("aaaaaaaa1"), QStringLiteral("Changed"))));
    ASSERT_TRUE(records.remove(record(QStringLiteral("aaaaaaaa2"))));
    ASSERT_TRUE(records.save(record(QStringLiteral("aaaaaaaa4"), QStringLiteral("New"))));
    fakes.clock->set(kNow + 60'000'000);
    fakes.notifier->notices.clear();
    backup.backupImport(QString());
    EXPECT_EQ(fakes.notifier->notices, QStringList({kGood, kDone}));

    EXPECT_EQ(storedIds(), QStringList({QStringLiteral("aaaaaaaa1"), QStringLiteral("aaaaaaaa2"),
                                        QStringLiteral("aaaaaaaa3"), QStringLiteral("aaaaaaaa4")}));
    for (const char *id : {"aaaaaaaa1", "aaaaaaaa2", "aaaaaaaa3", "aaaaaaaa4"}) {
        const auto stored =
            Json::parse(readBytes(accountFolder() + u'/' + QLatin1String(id)).toStdString());
        const auto plain = Json::parse(
            crypto.decrypt(QString::fromStdString(stored["data"]), QString()).toStdString());
        EXPECT_EQ(plain["issuer"], std::string(id) == "aaaaaaaa4" ? "New" : "Before") << id;
        if (std::string(id) != "aaaaaaaa4") {
            EXPECT_EQ(plain["time"], (kNow + 60'000'000) / 1000) << id;
            EXPECT_EQ(plain["updatetime"], plain["time"]) << id;
            EXPECT_EQ(plain["done"], false) << id;
        }
    }
}

TEST_F(BackupTest, ImportFailuresTellWhatTheUserNeedsAndKeepTheAccounts)
{
    ASSERT_TRUE(records.save(record(QStringLiteral("stored001"), QStringLiteral("Stored"))));
    const QByteArray stored = readBytes(accountFolder() + QStringLiteral("/stored001"));

    // No backup file.
    backup.backupImport(QStringLiteral("pw"));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kBad, kError}));

    // Wrong backup password.
    writeBackup(
        Json{{"/tarnel_auth/new000001", entry(QStringLiteral("new000001"), QStringLiteral("A"))}});
    fakes.notifier->notices.clear();
    backup.backupImport(QStringLiteral("not pw"));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kBad, kError}));

    // Made on a machine with another PIN: the backup opens, its accounts do not.
    context.pin().setPin(QStringLiteral("9999"));
    const Json foreign = entry(QStringLiteral("new000002"), QStringLiteral("B"));
    context.pin().setPin(QString::fromLatin1(kPin));
    writeBackup(Json{{"/tarnel_auth/new000002", foreign}});
    fakes.notifier->notices.clear();
    backup.backupImport(QStringLiteral("pw"));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kGood, kError}));

    EXPECT_EQ(storedIds(), QStringList{QStringLiteral("stored001")});
    EXPECT_EQ(readBytes(accountFolder() + QStringLiteral("/stored001")), stored);

    // An account too large to be read back once stored: the entries before it are kept.
    writeBackup(Json{
        {"/tarnel_auth/new000003", entry(QStringLiteral("new000003"), QStringLiteral("C"))},
        {"/tarnel_auth/huge00001", entry(QStringLiteral("huge00001"), QString(50'000, u'x'))}});
    fakes.notifier->notices.clear();
    backup.backupImport(QStringLiteral("pw"));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kGood, kError}));
    EXPECT_EQ(storedIds(), QStringList({QStringLiteral("new000003"), QStringLiteral("stored001")}));
}

TEST_F(BackupTest, WrongShapesStopTheImportQuietlyAfterTheEntriesBefore)
{
    const auto inner = [&](const char *plain) {
        return crypto.encrypt(QString::fromUtf8(plain), QString()).toStdString();
    };
    const std::pair<const char *, Json> cases[] = {
        {"entry not an object", Json("text")},
        {"data missing", Json{{"id", "bad000001"}}},
        {"data not text", Json{{"id", "bad000001"}, {"data", 12}}},
        {"id not text", Json{{"id", true}, {"data", inner(R"({"id":"bad000001"})")}}},
        {"record not an object", Json{{"id", "bad000001"}, {"data", inner(R"(["bad000001"])")}}},
        {"field not text",
         Json{{"id", "bad000001"}, {"data", inner(R"({"id":"bad000001","title":5})")}}},
        {"id leaves the folder",
         Json{{"id", "../x"}, {"data", inner(R"({"id":"../x","title":"X"})")}}},
        {"id is a folder", Json{{"id", ".."}, {"data", inner(R"({"id":"..","title":"X"})")}}},
    };
    for (const auto &[name, bad] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(context.documents().removeAll());
        writeBackup(Json{
            {"/tarnel_auth/first0001", entry(QStringLiteral("first0001"), QStringLiteral("A"))},
            {"/tarnel_auth/bad", bad},
            {"/tarnel_auth/after0001", entry(QStringLiteral("after0001"), QStringLiteral("C"))}});
        fakes.notifier->notices.clear();
        backup.backupImport(QStringLiteral("pw"));
        EXPECT_EQ(fakes.notifier->notices, QStringList{kGood});
        EXPECT_EQ(storedIds(), QStringList{QStringLiteral("first0001")});
        EXPECT_FALSE(QFile::exists(documentsPath() + QStringLiteral("/x")));
    }

    // Not JSON inside: the error notice, after the entries before it were kept.
    ASSERT_TRUE(context.documents().removeAll());
    writeBackup(
        Json{{"/tarnel_auth/first0001", entry(QStringLiteral("first0001"), QStringLiteral("A"))},
             {"/tarnel_auth/bad", Json{{"id", "bad000001"}, {"data", inner("not json")}}}});
    fakes.notifier->notices.clear();
    backup.backupImport(QStringLiteral("pw"));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kGood, kError}));
    EXPECT_EQ(storedIds(), QStringList{QStringLiteral("first0001")});
}

TEST_F(BackupTest, FailedWritesAreReportedAndDamageNothing)
{
    ASSERT_TRUE(records.save(record(QStringLiteral("stored001"), QStringLiteral("Stored"))));
    ASSERT_TRUE(backup.backupExport(QStringLiteral("pw")));
    const QByteArray backupBefore = readBytes(backupFile());
    const QByteArray accountBefore = readBytes(accountFolder() + QStringLiteral("/stored001"));

    // An import over the stored account whose write fails.
    writeBackup(
        Json{{"/tarnel_auth/stored001", entry(QStringLiteral("stored001"), QString(600, u'x'))}});
    const QByteArray importing = readBytes(backupFile());
    fakes.notifier->notices.clear();
    {
        const FileSizeLimit full(static_cast<rlim_t>(accountBefore.size()));
        backup.backupImport(QStringLiteral("pw"));
    }
    EXPECT_EQ(fakes.notifier->notices, QStringList({kGood, kError}));
    EXPECT_EQ(readBytes(accountFolder() + QStringLiteral("/stored001")), accountBefore);

    // An export that cannot write: false, no notice, the earlier backup whole.
    writeBytes(backupFile(), backupBefore);
    ASSERT_TRUE(records.save(record(QStringLiteral("stored002"), QString(600, u'y'))));
    fakes.notifier->notices.clear();
    {
        const FileSizeLimit full(static_cast<rlim_t>(backupBefore.size()));
        EXPECT_FALSE(backup.backupExport(QStringLiteral("pw")));
    }
    EXPECT_EQ(fakes.notifier->notices, QStringList());
    EXPECT_EQ(readBytes(backupFile()), backupBefore);
    EXPECT_EQ(filesBelow(documentsPath()).filter(QStringLiteral("tmp")), QStringList());
    Q_UNUSED(importing)
}

TEST_F(BackupTest, ReadFileIsEmptyForWhatIsNotUtf8Text)
{
    EXPECT_EQ(backup.readFile(), QString());
    writeBytes(backupFile(), QByteArray("abc\xff"));
    EXPECT_EQ(backup.readFile(), QString());
    ASSERT_TRUE(backup.writeFile(QStringLiteral("QUJD")));
    EXPECT_EQ(backup.readFile(), QStringLiteral("QUJD"));
    EXPECT_EQ(backup.localFile(), backupFile());
}

TEST_F(BackupTest, ExportFromAFolderThatCannotBeReadWholeFailsNamingWhatAndKeepsTheOldBackup)
{
    const QString notSaved =
        QStringLiteral("alert: The backup was not saved, because an account file cannot be read: ");
    const struct
    {
        const char *name;
        // Spoils the account folder; returns the path the notice names.
        std::function<QString()> spoil;
        // Run while exporting.
        std::function<void()> exportIt;
    } cases[] = {
        {"the folder cannot be listed",
         [this] {
             EXPECT_TRUE(context.documents().removeAll());
             writeBytes(accountFolder(), "not a folder");
             return accountFolder();
         },
         {}},
        {"a document cannot be opened",
         [this] { return accountFolder() + QStringLiteral("/aaaaaaaa1"); },
         [this] {
             // Room for the folder, none for its documents.
             const DescriptorLimit limit(1);
             EXPECT_FALSE(backup.backupExport(QStringLiteral("pw")));
         }},
        {"a document is a link",
         [this] {
             const QString moved = documentsPath() + QStringLiteral("/moved");
             EXPECT_TRUE(QFile::rename(accountFolder() + QStringLiteral("/aaaaaaaa2"), moved));
             EXPECT_TRUE(QFile::link(moved, accountFolder() + QStringLiteral("/aaaaaaaa2")));
             return accountFolder() + QStringLiteral("/aaaaaaaa2");
         },
         {}},
        {"a folder among the documents",
         [this] {
             EXPECT_TRUE(QDir(accountFolder()).mkdir(QStringLiteral("bbbbbbbb1")));
             return accountFolder() + QStringLiteral("/bbbbbbbb1");
         },
         {}},
        {"a document over the size bound",
         [this] {
             writeOversizedJson(accountFolder() + QStringLiteral("/aaaaaaaa3"), 64 * 1024 + 1);
             return accountFolder() + QStringLiteral("/aaaaaaaa3");
         },
         {}},
    };
    for (const auto &[name, spoil, exportIt] : cases) {
        SCOPED_TRACE(name);
        QDir(accountFolder()).removeRecursively();
        QFile::remove(accountFolder());
        for (const char *id : {"aaaaaaaa1", "aaaaaaaa2", "aaaaaaaa3"})
            ASSERT_TRUE(records.save(record(QString::fromLatin1(id))));
        ASSERT_TRUE(backup.backupExport(QStringLiteral("pw")));
        const QByteArray before = readBytes(backupFile());
        const QString named = spoil();
        fakes.notifier->notices.clear();

        if (exportIt)
            exportIt();
        else
            EXPECT_FALSE(backup.backupExport(QStringLiteral("pw")));
        EXPECT_EQ(fakes.notifier->notices, QStringList{notSaved + named});
        EXPECT_EQ(readBytes(backupFile()), before);
    }
}

TEST_F(BackupTest, ABackupThatIsNoSaneFileIsUnreadable)
{
    const QString elsewhere = documentsPath() + QStringLiteral("/elsewhere");
    const auto linkTo = [this](const QString &target) { return QFile::link(target, backupFile()); };
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> make;
        // Whether an export puts a backup there; otherwise it is refused and what was there
        // stays.
        bool replaced;
    } cases[] = {
        {"a FIFO", [](const QString &path) { return makeFifo(path); }, true},
        {"a socket", [](const QString &path) { return makeSocketFile(path); }, true},
        {"over 16 MiB",
         [](const QString &path) {
             writeOversizedJson(path, 16 * 1024 * 1024 + 1);
             return true;
         },
         true},
        {"a folder", [](const QString &path) { return QDir().mkdir(path); }, false},
        {"a link to a FIFO",
         [&](const QString &) { return makeFifo(elsewhere) && linkTo(elsewhere); }, false},
        {"a link to a folder",
         [&](const QString &) { return QDir().mkdir(elsewhere) && linkTo(elsewhere); }, false},
        {"a link to nothing", [&](const QString &) { return linkTo(elsewhere); }, false},
        {"a link to itself", [&](const QString &) { return linkTo(backupFile()); }, false},
    };
    ASSERT_TRUE(records.save(record(QStringLiteral("stored001"))));
    for (const auto &[name, make, replaced] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(backupFile());
        QDir(backupFile()).removeRecursively();
        QFile::remove(elsewhere);
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(make(backupFile()));
        fakes.notifier->notices.clear();
        EXPECT_EQ(backup.readFile(), QString());
        backup.backupImport(QStringLiteral("pw"));
        EXPECT_EQ(fakes.notifier->notices,
                  QStringList{QStringLiteral("The backup file cannot be read: ") + backupFile()});
        EXPECT_EQ(storedIds(), QStringList{QStringLiteral("stored001")});

        fakes.notifier->notices.clear();
        const bool wasLink = QFileInfo(backupFile()).isSymLink();
        if (replaced) {
            // An export replaces it with a real backup.
            ASSERT_TRUE(backup.backupExport(QStringLiteral("pw")));
            EXPECT_FALSE(backup.readFile().isEmpty());
            continue;
        }
        EXPECT_FALSE(backup.backupExport(QStringLiteral("pw")));
        EXPECT_EQ(
            fakes.notifier->notices,
            QStringList{QStringLiteral("alert: The backup was not saved, because its path is not "
                                       "a file nor a link to one: ") +
                        backupFile()});
        EXPECT_EQ(QFileInfo(backupFile()).isSymLink(), wasLink);
        EXPECT_EQ(filesBelow(documentsPath()).filter(QStringLiteral(".part")), QStringList());
    }
}

TEST_F(BackupTest, ALinkedBackupKeepsItsLinkAndEachExportReplacesWhatItLeadsTo)
{
    // A backup kept in a synced folder, linked from ours through a second link.
    const QTemporaryDir synced;
    ASSERT_TRUE(synced.isValid());
    const QString target = synced.path() + QStringLiteral("/tarnel.backup");
    const QString hop = synced.path() + QStringLiteral("/latest");
    writeBytes(target, "an older backup");
    ASSERT_TRUE(QFile::link(target, hop));
    ASSERT_TRUE(QFile::link(hop, backupFile()));

    ASSERT_TRUE(records.save(record(QStringLiteral("first0001"), QStringLiteral("First"))));
    ASSERT_TRUE(backup.backupExport(QStringLiteral("pw")));
    const QByteArray firstExport = readBytes(target);
    ASSERT_TRUE(records.save(record(QStringLiteral("second001"), QStringLiteral("Second"))));
    ASSERT_TRUE(backup.backupExport(QStringLiteral("pw")));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kSaved, kSaved}));

    EXPECT_EQ(QFileInfo(backupFile()).symLinkTarget(), hop);
    EXPECT_EQ(QFileInfo(hop).symLinkTarget(), target);
    EXPECT_NE(readBytes(target), firstExport);
    EXPECT_EQ(modeOf(target), 0600u);
    // Nothing of the writes is left beside the target or ours.
    EXPECT_EQ(filesBelow(synced.path()),
              QStringList({QStringLiteral("latest"), QStringLiteral("tarnel.backup")}));
    EXPECT_EQ(filesBelow(documentsPath()).filter(QStringLiteral("tmp")), QStringList());

    // The import reads through the link.
    ASSERT_TRUE(context.documents().removeAll());
    fakes.notifier->notices.clear();
    backup.backupImport(QStringLiteral("pw"));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kGood, kDone}));
    EXPECT_EQ(storedIds(), QStringList({QStringLiteral("first0001"), QStringLiteral("second001")}));
}

TEST_F(BackupTest, ImportTakesRecordsWithNullTextParts)
{
    const Json plain{{"id", "nulls0001"}, {"title", "JBSWY3DPEHPK3PXP"},
                     {"issuer", nullptr}, {"account", nullptr},
                     {"time", 1},         {"done", false},
                     {"updatetime", 1}};
    writeBackup(
        Json{{"/tarnel_auth/nulls0001",
              Json{{"id", "nulls0001"}, {"data", envelope(plain, QString()).toStdString()}}}});
    backup.backupImport(QStringLiteral("pw"));
    EXPECT_EQ(fakes.notifier->notices, QStringList({kGood, kDone}));
    EXPECT_EQ(storedIds(), QStringList{QStringLiteral("nulls0001")});
}
