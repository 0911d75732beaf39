#include "account_document.h"
#include "document_store.h"
#include "support/context_fixture.h"
#include "support/file_size_limit.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <algorithm>

using namespace tarnel;
using namespace tarnel::test;
using Json = nlohmann::ordered_json;

namespace {

class AccountStoreTest : public ContextTest
{
protected:
    // Everything a watch delivers until the event loop is idle.
    static std::vector<Json> drain(DocumentWatch &watch)
    {
        // The watch delivers nothing before the event loop runs, so connecting after watch() has
        // returned loses no document. Several passes are made because handling one event may post
        // another.
        std::vector<Json> seen;
        const auto connection =
            QObject::connect(&watch, &DocumentWatch::document,
                             [&seen](const Json &document) { seen.push_back(document); });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The slot writes to a local vector, so it must be disconnected before that vector goes
        // out of scope; the watch itself may live on.
        QObject::disconnect(connection);
        return seen;
    }

    // What the home screen would hold after reading every document.
    std::vector<QString> readBackIds()
    {
        // Records go into the accounts of the context, which outlive this call, so the ids
        // returned include whatever an earlier call or the test itself put there.
        auto watch = context.documents().watch();
        for (const Json &document : drain(*watch)) {
            if (auto record = records.readBack(document))
                context.accounts().insert(std::move(*record));
        }
        std::vector<QString> ids;
        for (const auto &record : context.accounts().records())
            ids.push_back(*record->id);
        return ids;
    }
};

} // namespace

TEST_F(AccountStoreTest, SaveWritesTheDocumentByteForByte)
{
    AccountRecord account = record(QStringLiteral("k3v9x0abc"));
    // The quotes make the record text need JSON escaping before it is encrypted.
    account.account = QStringLiteral("me@example.com \"quoted\"");
    ASSERT_TRUE(records.save(account));

    const QString file = accountFolder() + QStringLiteral("/k3v9x0abc");
    const QByteArray recordText = fixture(QStringLiteral("account_record.json"));
    // Comparing encrypted bytes works because the same text and PIN give the same envelope here.
    // With a random salt or nonce for each call this expectation could not hold.
    const QByteArray envelope =
        crypto.encrypt(QString::fromUtf8(recordText), QString::fromLatin1(kPin)).toLatin1();
    EXPECT_EQ(readBytes(file),
              fixture(QStringLiteral("account_document.json")).replace("%DATA%", envelope));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(accountFolder()), 0700u);
    // The full listing also shows that the save left no temporary file behind; the lock file
    // stays.
    EXPECT_EQ(filesBelow(documentsPath()), QStringList({QStringLiteral(".tarnel-auth.lock"),
                                                        QStringLiteral("tarnel_auth/k3v9x0abc")}));
}

TEST_F(AccountStoreTest, WatchReadsTheFolderAfreshThenFollowsWrites)
{
    // A new installation: no folder, nothing delivered.
    auto first = context.documents().watch();
    // Declared outside the connection's scope because the slot keeps adding to it during the whole
    // test, until the first watch is dropped.
    std::vector<Json> seen;
    QObject::connect(first.get(), &DocumentWatch::document,
                     [&seen](const Json &document) { seen.push_back(document); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty());

    ASSERT_TRUE(records.save(record(QStringLiteral("aaaaaaaaa"))));
    ASSERT_TRUE(records.save(record(QStringLiteral("bbbbbbbbb"))));
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    // Events come in the order of the writes, so the index can be relied on here, unlike the order
    // in which a folder is listed.
    EXPECT_EQ(seen[0]["id"], "aaaaaaaaa");
    EXPECT_EQ(seen[1]["id"], "bbbbbbbbb");

    // A later subscriber gets a fresh reading, not the earlier events.
    auto second = context.documents().watch();
    EXPECT_EQ(drain(*second).size(), 2u);

    // Dropping a watch ends it; the others still hear of writes.
    first.reset();
    // The spy starts after drain has taken the initial two documents, so only the third save can
    // satisfy the wait.
    QSignalSpy later(second.get(), &DocumentWatch::document);
    ASSERT_TRUE(records.save(record(QStringLiteral("ccccccccc"))));
    EXPECT_TRUE(later.wait(5000));
    // The third write reached the second watch but not the dropped one, so this count stays at 2.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(AccountStoreTest, ReadBackSkipsWhatIsNotAnAccountOfThisPin)
{
    ASSERT_TRUE(records.save(record(QStringLiteral("good00001"))));
    const auto writeDocument = [&](const QString &name, const QByteArray &bytes) {
        writeBytes(accountFolder() + u'/' + name, bytes);
    };
    // Encrypts with the PIN of the test unless told otherwise. That way each case below fails for
    // its own reason, and only "otherpin" fails because of its PIN.
    const auto envelopeOf = [&](const char *plain, const char *pin = kPin) {
        return crypto.encrypt(QString::fromUtf8(plain), QString::fromLatin1(pin)).toStdString();
    };
    // The length is given because the content starts with a zero byte; as a plain C string it
    // would be empty.
    writeDocument(QStringLiteral(".DS_Store"), QByteArray("\x00\x01\x02\xff", 4));
    writeDocument(QStringLiteral("list"), "[1,2]");
    writeDocument(QStringLiteral("foreign"), R"({"name":"not ours"})");
    writeDocument(QStringLiteral("torn"), R"({"id":"torn","data":"abc)");
    writeDocument(QStringLiteral("otherpin"), QByteArray::fromStdString(Json{
                                                  {"id", "otherpin"},
                                                  {"data",
                                                   envelopeOf(R"({"id":"otherpin","title":"X"})",
                                                              "9999")}}.dump()));
    writeDocument(QStringLiteral("nodata"), R"({"id":"nodata"})");
    // The envelope opens and its inner id is fine, so what disqualifies this file is the outer id
    // being a number.
    writeDocument(QStringLiteral("idnumber"),
                  QByteArray::fromStdString(
                      Json{{"id", 5}, {"data", envelopeOf(R"({"id":"idnumber"})")}}.dump()));
    writeDocument(QStringLiteral("noid"),
                  QByteArray::fromStdString(
                      Json{{"id", nullptr}, {"data", envelopeOf(R"({"title":"X"})")}}.dump()));
    // One field of the wrong type, here a number for the issuer, rejects the whole record rather
    // than just that field.
    writeDocument(QStringLiteral("badfield"),
                  QByteArray::fromStdString(Json{
                      {"id", "badfield"}, {"data", envelopeOf(R"({"id":"badfield","issuer":7})")}}
                                                .dump()));
    // The outer id is harmless but the inner one holds a path. Were it accepted, a later save or
    // removal would have an id that cannot be a file name.
    writeDocument(
        QStringLiteral("escape"),
        QByteArray::fromStdString(
            Json{{"id", "escape"}, {"data", envelopeOf(R"({"id":"../x","title":"X"})")}}.dump()));
    // Same id inside as an account already read: the first one read stays.
    writeDocument(QStringLiteral("twin"),
                  QByteArray::fromStdString(Json{
                      {"id", "twin"}, {"data", envelopeOf(R"({"id":"good00001","issuer":"Twin"})")}}
                                                .dump()));
    QDir().mkpath(accountFolder() + QStringLiteral("/subfolder"));

    // Listing order is the file system's, so compare as a set apart from the twin rule.
    const std::vector<QString> ids = readBackIds();
    EXPECT_EQ(ids, std::vector<QString>{QStringLiteral("good00001")});
    const auto &held = context.accounts().records();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->time, kNow);
    EXPECT_FALSE(held[0]->done);
    // Nothing was deleted or rewritten.
    EXPECT_EQ(filesBelow(accountFolder()).size(), 12);
}

TEST_F(AccountStoreTest, RecordWithoutIdIsFiledUnderANewIdAndNotReadBack)
{
    // Fixed random values make the generated id, and so the file name below, predictable.
    fakes.random->values = {123456789, 987654321};
    AccountRecord account = record(QString());
    account.id.reset();
    ASSERT_TRUE(records.save(account));
    const QByteArray stored = readBytes(accountFolder() + QStringLiteral("/19qdyklso"));
    ASSERT_FALSE(stored.isEmpty());
    // The new id serves as the file name only. The document still says null, which is why reading
    // back finds no account in it.
    EXPECT_TRUE(stored.startsWith(R"({"id":null,"data":")"));
    EXPECT_TRUE(readBackIds().empty());
}

TEST_F(AccountStoreTest, NewIdsAreNineBase35Characters)
{
    // Each draw takes two values. The first pair gives the id seen in the test above, 7 and 5 give
    // the rejected "75", and the last pair gives the second id, so one call may use up more than
    // two values.
    fakes.random->values = {123456789, 987654321, 7, 5, 999999999, 999999999};
    EXPECT_EQ(records.getNewID(), QStringLiteral("19qdyklso"));
    // "75" is far too short: drawn again.
    EXPECT_EQ(records.getNewID(), QStringLiteral("achtao56e"));

    SystemRandom random;
    AccountStore real(context.documents(), crypto, random, *fakes.clock);
    // The real generator is sampled many times, since a short or odd id would turn up only now and
    // then. Base 35 uses the digits and a to y, so z must not appear.
    for (int i = 0; i < 200; ++i) {
        const QString id = real.getNewID();
        ASSERT_EQ(id.size(), 9);
        for (const QChar c : id)
            ASSERT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'y')) << id.toStdString();
    }
}

TEST_F(AccountStoreTest, IdsThatAreNotFileNamesNeverBecomePaths)
{
    // This is where "../x" would lead from inside the account folder. If remove followed that id
    // the file would be gone, and if save did its content would change.
    writeBytes(documentsPath() + QStringLiteral("/x"), "outside");
    // An empty id is refused, while an absent one, as in the test further up, gets a new id. The
    // id with a zero character matters because a C path would end there and name the file "a".
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral(".."),
                              QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                              QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")}) {
        EXPECT_FALSE(records.save(record(id))) << id.toStdString();
        EXPECT_FALSE(records.remove(record(id))) << id.toStdString();
    }
    EXPECT_EQ(readBytes(documentsPath() + QStringLiteral("/x")), QByteArray("outside"));
    EXPECT_EQ(filesBelow(accountFolder()), QStringList());
}

TEST_F(AccountStoreTest, ADocumentTooLargeToBeReadIsNeverWritten)
{
    // The envelope makes the document a third larger than the record: over the reading bound.
    const AccountRecord huge = record(QStringLiteral("huge00000"), QString(50'000, u'x'));
    EXPECT_FALSE(records.save(huge));
    const auto small = records.document(record(QStringLiteral("small0001")));
    const auto large = records.document(huge);
    const auto after = records.document(record(QStringLiteral("small0002")));
    ASSERT_TRUE(small && large && after);
    // The result counts the documents written before the first failure. The batch stops there:
    // small0002 would fit, but it comes after the large one and is not written.
    EXPECT_EQ(context.documents().writeAll({*small, *large, *after}), 1u);
    EXPECT_EQ(filesBelow(accountFolder()), QStringList{QStringLiteral("small0001")});
    EXPECT_EQ(readBackIds(), std::vector<QString>{QStringLiteral("small0001")});
}

TEST_F(AccountStoreTest, DeletingAndWipingAreQuietAndTheFolderComesBack)
{
    ASSERT_TRUE(records.save(record(QStringLiteral("one000000"))));
    EXPECT_TRUE(records.remove(record(QStringLiteral("one000000"))));
    // Removing what is already gone counts as success, so callers need not check first.
    EXPECT_TRUE(records.remove(record(QStringLiteral("one000000"))));

    ASSERT_TRUE(records.save(record(QStringLiteral("two000000"))));
    EXPECT_TRUE(context.documents().removeAll());
    EXPECT_FALSE(QDir(accountFolder()).exists());
    // After a wipe the documents are absent altogether, which callers must tell apart from a map
    // with entries; test the optional before using it.
    EXPECT_EQ(context.documents().readAll().documents, std::nullopt);
    ASSERT_TRUE(records.save(record(QStringLiteral("three0000"))));
    EXPECT_EQ(filesBelow(accountFolder()), QStringList{QStringLiteral("three0000")});
}

TEST_F(AccountStoreTest, FailedWriteKeepsTheOldDocument)
{
    ASSERT_TRUE(records.save(record(QStringLiteral("keep00000"))));
    const QString file = accountFolder() + QStringLiteral("/keep00000");
    const QByteArray before = readBytes(file);
    auto watch = context.documents().watch();
    // Takes the initial reading out of the way, so that the spy below counts only what later
    // writes cause.
    const auto initial = drain(*watch);

    QSignalSpy events(watch.get(), &DocumentWatch::document);
    {
        // The cap is exactly the size of the present document, so a longer one cannot be
        // completed. It ends with this block, which lets the last save of the test succeed.
        const FileSizeLimit full(static_cast<rlim_t>(before.size()));
        EXPECT_FALSE(records.save(record(QStringLiteral("keep00000"), QString(400, u'x'))));
    }
    QCoreApplication::processEvents();
    // Watchers must not hear of a write that failed, or they would show a record that is not on
    // disk.
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(filesBelow(documentsPath()).filter(QStringLiteral("tmp")), QStringList());

    EXPECT_TRUE(records.save(record(QStringLiteral("keep00000"), QStringLiteral("Later"))));
    EXPECT_TRUE(waitFor([&] { return events.count() == 1; }));
}

TEST_F(AccountStoreTest, LeftoverTemporaryFilesAreRemovedAtStart)
{
    writeBytes(documentsPath() + QStringLiteral("/.tarnel-auth-tmp-abc123"), "half a documen");
    writeBytes(documentsPath() + QStringLiteral("/keep.txt"), "not ours");
    // A second context on the same folder stands for a restart. Clean-up goes by the name of the
    // temporary file, so keep.txt is left alone.
    AppContext restarted(fakes.services());
    EXPECT_EQ(filesBelow(documentsPath()),
              QStringList({QStringLiteral(".tarnel-auth.lock"), QStringLiteral("keep.txt")}));
}

TEST_F(AccountStoreTest, EntriesThatAreNotSaneFilesAreSkippedNamedAndTheRestShow)
{
    ASSERT_TRUE(records.save(record(QStringLiteral("good00001"))));
    ASSERT_TRUE(records.save(record(QStringLiteral("good00002"))));
    const QByteArray good = readBytes(accountFolder() + QStringLiteral("/good00002"));
    // Each would be a readable account by its content, but is no regular file of sane size.
    ASSERT_TRUE(makeFifo(accountFolder() + QStringLiteral("/fifo")));
    ASSERT_TRUE(makeSocketFile(accountFolder() + QStringLiteral("/socket")));
    writeOversizedJson(accountFolder() + QStringLiteral("/huge"), 64 * 1024 + 1);
    writeBytes(documentsPath() + QStringLiteral("/outside"), good);
    ASSERT_TRUE(QFile::link(documentsPath() + QStringLiteral("/outside"),
                            accountFolder() + QStringLiteral("/link")));
    ASSERT_TRUE(QDir(accountFolder()).mkdir(QStringLiteral("folder")));
    writeBytes(accountFolder() + QStringLiteral("/folder/good00002"), good);
    ASSERT_TRUE(QFile::remove(accountFolder() + QStringLiteral("/good00002")));
    // A stray file of other content is no account file: skipped without a word.
    writeBytes(accountFolder() + QStringLiteral("/notes.txt"), "not JSON");

    QStringList named;
    {
        auto watch = context.documents().watch();
        QObject::connect(watch.get(), &DocumentWatch::unreadable,
                         [&named](const QStringList &paths) { named += paths; });
        EXPECT_EQ(drain(*watch).size(), 1u);
    }
    QStringList expected;
    for (const char *name : {"fifo", "folder", "huge", "link", "socket"})
        expected.append(accountFolder() + u'/' + QLatin1String(name));
    EXPECT_EQ(named, expected);

    std::vector<QString> ids = readBackIds();
    EXPECT_EQ(ids, std::vector<QString>{QStringLiteral("good00001")});
    const auto all = context.documents().readAll();
    EXPECT_FALSE(all.complete());
    EXPECT_EQ(all.unreadable, expected);
    EXPECT_EQ(context.documents().unreadableEntries(), expected);
    ASSERT_TRUE(all.documents.has_value());
    EXPECT_EQ(all.documents->size(), 1u);
    EXPECT_TRUE(all.documents->contains("/tarnel_auth/good00001"));

    // Once they are gone, the folder reads whole again and nothing is said.
    for (const QString &path : expected) {
        ASSERT_TRUE(QFile::remove(path) || QDir(path).removeRecursively()) << "cleaning up";
    }
    EXPECT_TRUE(context.documents().readAll().complete());
    auto watch = context.documents().watch();
    QSignalSpy unreadable(watch.get(), &DocumentWatch::unreadable);
    EXPECT_EQ(drain(*watch).size(), 1u);
    EXPECT_EQ(unreadable.count(), 0);
}

TEST_F(AccountStoreTest, NullTextPartsReadAsEmptyButANullIdStaysUnreadable)
{
    const auto store = [&](const char *name, const Json &plain) {
        const Json document{
            {"id", name},
            {"data",
             crypto.encrypt(QString::fromStdString(plain.dump()), QString()).toStdString()}};
        writeBytes(accountFolder() + u'/' + QLatin1String(name),
                   QByteArray::fromStdString(document.dump()));
    };
    store("nulls0001", Json{{"id", "nulls0001"},
                            {"title", "JBSWY3DPEHPK3PXP"},
                            {"issuer", nullptr},
                            {"account", nullptr},
                            {"time", 1},
                            {"done", false},
                            {"updatetime", 1}});
    // Has no account, time or done at all, so missing fields are tolerated as well as null ones.
    store("nulls0002", Json{{"id", "nulls0002"}, {"title", nullptr}, {"issuer", "Only"}});
    store("nullid001", Json{{"id", nullptr}, {"title", "JBSWY3DPEHPK3PXP"}});
    // Only null is read as empty text; another type, such as false, makes the record unreadable.
    store("boolean01", Json{{"id", "boolean01"}, {"issuer", false}});

    std::vector<QString> ids = readBackIds();
    // The folder is listed in no fixed order, so the ids are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids,
              std::vector<QString>({QStringLiteral("nulls0001"), QStringLiteral("nulls0002")}));
    for (const auto &held : context.accounts().records()) {
        if (*held->id == u"nulls0001") {
            EXPECT_EQ(held->issuer, QString());
            EXPECT_EQ(held->account, QString());
        } else {
            // The stored "title" is what fills the secret, so a null title shows up here as an
            // empty secret.
            EXPECT_EQ(held->secret, QString());
            EXPECT_EQ(held->issuer, QStringLiteral("Only"));
        }
    }
}

TEST_F(AccountStoreTest, AccountFolderIsPrivateWhoeverMadeIt)
{
    // Read before the first account, as an export does.
    (void)context.documents().readAll();
    EXPECT_EQ(modeOf(accountFolder()), 0700u);
    // Opens the folder to group and others, as if another program had made it with mode 0755. The
    // next save has to tighten it again.
    ASSERT_TRUE(QFile::setPermissions(
        accountFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ASSERT_EQ(modeOf(accountFolder()), 0755u);
    ASSERT_TRUE(records.save(record(QStringLiteral("good00001"))));
    EXPECT_EQ(modeOf(accountFolder()), 0700u);

    // The data folder too, at start.
    ASSERT_TRUE(QFile::setPermissions(documentsPath(), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther));
    // Constructing the object is enough to bring the data folder from 0705 back to 0700.
    const FixedDocumentsDirectory data(documentsPath());
    EXPECT_EQ(modeOf(documentsPath()), 0700u);
}
