#include "key_value_store.h"
#include "pin_settings.h"
#include "support/context_fixture.h"
#include "support/file_size_limit.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

using namespace tarnel;
using namespace tarnel::test;

namespace {

class SettingsTest : public ContextTest
{
protected:
    [[nodiscard]] QString settingsPath() const
    {
        // Differs by one character from the account folder, tarnel_auth, which lies in the same
        // directory.
        return documentsPath() + QStringLiteral("/tarnel-auth");
    }

    // The store, loaded; `ok` is what its readiness said.
    KeyValueStore &loaded(bool *ok = nullptr)
    {
        // Call this before anything else runs the event loop: it waits for a ready that is still
        // to come, and a signal sent before the spy exists would be missed.
        KeyValueStore &store = context.settings();
        QSignalSpy ready(&store, &KeyValueStore::ready);
        EXPECT_TRUE(ready.wait(5000));
        // If the signal never came, value() yields an empty list and ok becomes false.
        if (ok != nullptr)
            *ok = ready.value(0).value(0).toBool();
        return store;
    }

    static void settle(KeyValueStore &store)
    {
        // Waits only for the end of writing, not for success. A failed write ends the wait too, so
        // look at the written signal or the file for the outcome.
        EXPECT_TRUE(waitFor([&] { return !store.writing(); }));
    }
};

} // namespace

TEST_F(SettingsTest, FirstStartCreatesAnEmptyObject)
{
    bool ok = false;
    PinSettings storage(loaded(&ok));
    EXPECT_TRUE(ok);
    // By the time the store is ready, the empty object is already on disk.
    EXPECT_EQ(readBytes(settingsPath()), QByteArray("{}"));
    EXPECT_EQ(modeOf(settingsPath()), 0600u);
    EXPECT_EQ(storage.pinToken(), std::nullopt);
    EXPECT_FALSE(storage.biometricsEnabled());
}

TEST_F(SettingsTest, RegistrationWritesTokenThenFlagInOrder)
{
    KeyValueStore &store = loaded();
    PinSettings storage(store);
    QSignalSpy written(&store, &KeyValueStore::written);
    storage.setPinToken(QStringLiteral("dG9rZW4="));
    // Read from memory at once, before the file is written.
    EXPECT_EQ(storage.pinToken(), QStringLiteral("dG9rZW4="));
    storage.enableBiometrics();
    settle(store);
    // Two changes give two writes; they are not merged into one.
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(readBytes(settingsPath()), fixture(QStringLiteral("settings_registered.json")));
    EXPECT_EQ(filesBelow(documentsPath()),
              QStringList({QStringLiteral(".tarnel-auth.lock"), QStringLiteral("tarnel-auth")}));

    storage.clearAll();
    EXPECT_EQ(storage.pinToken(), std::nullopt);
    settle(store);
    EXPECT_EQ(readBytes(settingsPath()), QByteArray("{}"));
}

TEST_F(SettingsTest, HandEditedKeysKeepTheirPlace)
{
    writeBytes(settingsPath(), fixture(QStringLiteral("settings_hand_edited.json")));
    KeyValueStore &store = context.settings();
    // May be made before loading has finished: the same object answers nothing now and "old" after
    // ready, so it looks the value up in the store each time.
    PinSettings storage(store);
    // Nothing is read before loading has finished.
    EXPECT_EQ(storage.pinToken(), std::nullopt);
    QSignalSpy ready(&store, &KeyValueStore::ready);
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(storage.pinToken(), QStringLiteral("old"));
    EXPECT_FALSE(storage.biometricsEnabled()); // false is not "offered"

    storage.setPinToken(QStringLiteral("new"));
    storage.enableBiometrics();
    store.write("s3storagedata", {{"url", "s3.example.com"}});
    settle(store);
    // The comparison is of bytes, so the order of the keys counts as well as their values.
    EXPECT_EQ(readBytes(settingsPath()),
              fixture(QStringLiteral("settings_hand_edited_after.json")));
}

TEST_F(SettingsTest, UnreadableContentStartsEmptyAndIsReplacedByTheNextWrite)
{
    const std::pair<const char *, QByteArray> cases[] = {
        {"a list", QByteArray("[]")},
        {"torn JSON", QByteArray(R"({"encodePass":"abc)")},
        {"not UTF-8", QByteArray("{\"encodePass\":\"\xff\xfe\"}")},
        {"a string", QByteArray(R"("encodePass")")},
    };
    for (const auto &[name, content] : cases) {
        SCOPED_TRACE(name);
        FakeServices fresh;
        writeBytes(fresh.folder.path() + QStringLiteral("/tarnel-auth"), content);
        AppContext freshContext(fresh.services());
        KeyValueStore &store = freshContext.settings();
        QSignalSpy ready(&store, &KeyValueStore::ready);
        ASSERT_TRUE(ready.wait(5000));
        PinSettings storage(store);
        EXPECT_EQ(storage.pinToken(), std::nullopt);
        EXPECT_EQ(readBytes(fresh.folder.path() + QStringLiteral("/tarnel-auth")), content);

        storage.enableBiometrics();
        settle(store);
        EXPECT_EQ(readBytes(fresh.folder.path() + QStringLiteral("/tarnel-auth")),
                  QByteArray(R"({"boolbio":true})"));
        // Bad content is no unreadable path: discarded without a word, nothing kept aside.
        EXPECT_FALSE(store.pathUnreadable());
        EXPECT_EQ(fresh.notifier->notices, QStringList());
        EXPECT_EQ(QDir(fresh.folder.path()).entryList({QStringLiteral("*unreadable*")}),
                  QStringList());
    }
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndTheNextWriteCarriesEverything)
{
    KeyValueStore &store = loaded();
    PinSettings storage(store);
    storage.setPinToken(QStringLiteral("dG9rZW4="));
    settle(store);
    const QByteArray before = readBytes(settingsPath());

    QSignalSpy written(&store, &KeyValueStore::written);
    {
        // The 200 character secret cannot fit in 64 bytes. Settling inside the block matters,
        // since the write runs in the background and might otherwise start after the cap is
        // lifted.
        const FileSizeLimit full(64);
        store.write("s3storagedata", {{"secret", std::string(200, 's')}});
        settle(store);
    }
    ASSERT_EQ(written.count(), 1);
    EXPECT_FALSE(written.value(0).value(0).toBool());
    EXPECT_EQ(readBytes(settingsPath()), before);
    // Memory keeps the change even though the file does not have it.
    EXPECT_TRUE(store.read("s3storagedata").has_value());
    EXPECT_EQ(filesBelow(documentsPath()).filter(QStringLiteral("tmp")), QStringList());

    storage.enableBiometrics();
    settle(store);
    const auto saved = nlohmann::ordered_json::parse(readBytes(settingsPath()).toStdString());
    // Each write carries the whole object, so the three keys are the token, the storage data that
    // failed before, and the new flag.
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved["s3storagedata"]["secret"], std::string(200, 's'));
}

TEST_F(SettingsTest, ChangesMadeWhileLoadingAreKept)
{
    writeBytes(settingsPath(), QByteArray(R"({"encodePass":"t"})"));
    KeyValueStore &store = context.settings();
    // The temporary object can go at once because the change is held by the store. When the file
    // has been read, the change is laid over its content, which keeps encodePass and adds boolbio
    // after it.
    PinSettings(store).enableBiometrics();
    QSignalSpy ready(&store, &KeyValueStore::ready);
    ASSERT_TRUE(ready.wait(5000));
    settle(store);
    EXPECT_EQ(readBytes(settingsPath()), QByteArray(R"({"encodePass":"t","boolbio":true})"));
}

TEST_F(SettingsTest, WhatCannotBeReadAtThePathIsSaidAndMovedAsideBeforeTheFirstWrite)
{
    const QByteArray token = R"({"encodePass":"t"})";
    const struct
    {
        const char *name;
        std::function<bool(const QString &dataFolder, const QString &path)> make;
        // What is moved aside, as the program finds it there afterwards.
        std::function<bool(const QString &dataFolder, const QString &aside)> kept;
    } cases[] = {
        {"a FIFO", [](const QString &, const QString &path) { return makeFifo(path); },
         [](const QString &, const QString &aside) {
             return QFileInfo(aside).exists() && !QFileInfo(aside).isFile();
         }},
        {"a socket", [](const QString &, const QString &path) { return makeSocketFile(path); },
         [](const QString &, const QString &aside) { return QFileInfo::exists(aside); }},
        {"over 1 MiB",
         [](const QString &, const QString &path) {
             writeOversizedJson(path, 1024 * 1024 + 1);
             return true;
         },
         [](const QString &, const QString &aside) {
             return QFileInfo(aside).size() == 1024 * 1024 + 1;
         }},
        {"a folder",
         [](const QString &, const QString &path) {
             writeBytes(path + QStringLiteral("/inside"), "kept");
             return true;
         },
         [](const QString &, const QString &aside) {
             return readBytes(aside + QStringLiteral("/inside")) == "kept";
         }},
        {"a symlink to settings elsewhere",
         [&token](const QString &dataFolder, const QString &path) {
             writeBytes(dataFolder + QStringLiteral("/elsewhere"), token);
             return QFile::link(dataFolder + QStringLiteral("/elsewhere"), path);
         },
         [&token](const QString &dataFolder, const QString &aside) {
             return QFileInfo(aside).symLinkTarget() == dataFolder + QStringLiteral("/elsewhere") &&
                    readBytes(dataFolder + QStringLiteral("/elsewhere")) == token;
         }},
        {"a symlink to a folder",
         [](const QString &dataFolder, const QString &path) {
             return QDir(dataFolder).mkdir(QStringLiteral("dotfiles")) &&
                    QFile::link(dataFolder + QStringLiteral("/dotfiles"), path);
         },
         [](const QString &dataFolder, const QString &aside) {
             return QFileInfo(aside).symLinkTarget() == dataFolder + QStringLiteral("/dotfiles") &&
                    QFileInfo(dataFolder + QStringLiteral("/dotfiles")).isDir();
         }},
        {"a dangling symlink",
         [](const QString &dataFolder, const QString &path) {
             return QFile::link(dataFolder + QStringLiteral("/gone"), path);
         },
         [](const QString &dataFolder, const QString &aside) {
             return QFileInfo(aside).symLinkTarget() == dataFolder + QStringLiteral("/gone");
         }},
    };
    const QRegularExpression asideName(QStringLiteral(R"(^tarnel-auth\.unreadable-\d{8}T\d{6}Z$)"));
    for (const auto &[name, make, kept] : cases) {
        SCOPED_TRACE(name);
        FakeServices fresh;
        const QString path = fresh.folder.path() + QStringLiteral("/tarnel-auth");
        ASSERT_TRUE(make(fresh.folder.path(), path));
        AppContext freshContext(fresh.services());
        KeyValueStore &store = freshContext.settings();
        QSignalSpy ready(&store, &KeyValueStore::ready);
        ASSERT_TRUE(ready.wait(5000));
        EXPECT_FALSE(ready.value(0).value(0).toBool());
        EXPECT_TRUE(store.pathUnreadable());
        EXPECT_EQ(fresh.notifier->notices,
                  QStringList{QStringLiteral("alert: The settings file cannot be read: ") + path});
        PinSettings storage(store);
        EXPECT_EQ(storage.pinToken(), std::nullopt);
        // Loading leaves it where it is.
        const auto entries = [&] {
            return QDir(fresh.folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        EXPECT_TRUE(entries().filter(asideName).isEmpty());

        // Registering.
        storage.setPinToken(QStringLiteral("dG9rZW4="));
        storage.enableBiometrics();
        settle(store);
        EXPECT_EQ(readBytes(path), QByteArray(R"({"encodePass":"dG9rZW4=","boolbio":true})"));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        const QStringList aside = entries().filter(asideName);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(kept(fresh.folder.path(), fresh.folder.path() + u'/' + aside.front()));
    }
}

TEST_F(SettingsTest, SomethingMovedAsideBeforeIsNeverReplaced)
{
    // Two starts in one second, each finding a FIFO.
    FakeServices fresh;
    const QString path = fresh.folder.path() + QStringLiteral("/tarnel-auth");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        QFile::remove(path);
        ASSERT_TRUE(makeFifo(path));
        AppContext freshContext(fresh.services());
        KeyValueStore &store = freshContext.settings();
        QSignalSpy ready(&store, &KeyValueStore::ready);
        ASSERT_TRUE(ready.wait(5000));
        PinSettings(store).enableBiometrics();
        settle(store);
    }
    const QStringList aside = QDir(fresh.folder.path())
                                  .entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot)
                                  .filter(QStringLiteral("tarnel-auth.unreadable-"));
    EXPECT_EQ(aside.size(), 2);
}

TEST_F(SettingsTest, AWriteLockHeldElsewhereFailsAtOnceAndTheWriteIsRetried)
{
    // The settings file exists but is empty: loading must write "{}", and cannot.
    writeBytes(settingsPath(), QByteArray());
    const QString lockPath = documentsPath() + QStringLiteral("/.tarnel-auth.lock");
    // O_CREAT covers the case that the lock file is not there yet.
    const int other = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    // Another open file description: to flock it is another process.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    KeyValueStore &store = loaded();
    PinSettings storage(store);
    // Loading could not write its "{}", so a retry is already pending before the test changes
    // anything.
    EXPECT_TRUE(store.retrying());
    QSignalSpy written(&store, &KeyValueStore::written);
    storage.setPinToken(QStringLiteral("dG9rZW4="));
    settle(store);
    // The attempt reports failure while the lock is still held, instead of waiting for it.
    ASSERT_EQ(written.count(), 1);
    EXPECT_FALSE(written.value(0).value(0).toBool());
    EXPECT_EQ(readBytes(settingsPath()), QByteArray());
    EXPECT_TRUE(store.retrying());

    ::flock(other, LOCK_UN);
    ::close(other);
    // Nothing is asked of the store after the unlock, so this signal comes from its own retry,
    // which carries the token set meanwhile.
    ASSERT_TRUE(written.wait(5000));
    EXPECT_TRUE(written.last().value(0).toBool());
    EXPECT_EQ(readBytes(settingsPath()), QByteArray(R"({"encodePass":"dG9rZW4="})"));
    EXPECT_FALSE(store.retrying());
}

TEST_F(SettingsTest, AFailedWriteIsMadeGoodAtQuit)
{
    FakeServices fresh;
    const QString path = fresh.folder.path() + QStringLiteral("/tarnel-auth");
    {
        // The program's context ends with its window at quit.
        AppContext quitting(fresh.services());
        KeyValueStore &store = quitting.settings();
        QSignalSpy ready(&store, &KeyValueStore::ready);
        ASSERT_TRUE(ready.wait(5000));
        {
            // The "{}" of the first start is on disk already. With a cap of one byte the token
            // cannot be written, and the cap has to end before the context does, or the last
            // attempt would fail too.
            const FileSizeLimit full(1);
            PinSettings(store).setPinToken(QStringLiteral("dG9rZW4="));
            settle(store);
        }
        EXPECT_EQ(readBytes(path), QByteArray("{}"));
        ASSERT_TRUE(store.retrying());
    }
    // Destroying the context made the final attempt, so the token is on disk without the event
    // loop running again.
    EXPECT_EQ(readBytes(path), QByteArray(R"({"encodePass":"dG9rZW4="})"));
}
