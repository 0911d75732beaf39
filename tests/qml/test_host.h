#pragma once

#include "fake_services.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QQmlEngine;
class QTcpServer;
class S3Gate;

// What a QML test sees of the fakes behind its engine: the clock to set, the system appearance
// to switch and the notices raised.
class TestHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double clockMicros READ clockMicros WRITE setClockMicros)
    Q_PROPERTY(QStringList notices READ notices)
    Q_PROPERTY(bool dark READ dark WRITE setDark)
    // The PIN copy in the fake keychain; empty when none.
    Q_PROPERTY(QString storedPin READ storedPin WRITE setStoredPin)
    // Prompts the fake fingerprint reader was asked to show.
    Q_PROPERTY(QStringList bioPrompts READ bioPrompts)
    // The endpoint of the S3 server of the test run (its port is the transport's); empty outside
    // ctest.
    Q_PROPERTY(QString s3Endpoint READ s3Endpoint CONSTANT)

public:
    explicit TestHost(QQmlEngine &engine);

    [[nodiscard]] double clockMicros() const;
    void setClockMicros(double micros);
    [[nodiscard]] QStringList notices() const;
    [[nodiscard]] bool dark() const;
    void setDark(bool dark);

    // Moves the clock on and lets the notice queue look at it, as its timer would.
    Q_INVOKABLE void advanceClock(double milliseconds);
    // Delivers at once what was posted for the event loop's next turn (queued signals, single
    // shots of no delay); timers and sockets wait.
    Q_INVOKABLE static void runQueued();

    [[nodiscard]] QString storedPin() const;
    void setStoredPin(const QString &pin);
    [[nodiscard]] QStringList bioPrompts() const;
    // The next answer of the fake reader: "confirmed", "cancel", "nomatch", "failed", or "wait"
    // to leave the check waiting with its prompt on view until answerVerification().
    Q_INVOKABLE void queueVerification(const QString &answer);
    Q_INVOKABLE void answerVerification(const QString &answer);
    // Whether a check waits for a finger.
    Q_INVOKABLE [[nodiscard]] bool verificationWaiting() const;
    // The settings file, as it is on disk now; and a way to put one there before it loads.
    Q_INVOKABLE [[nodiscard]] QString settingsFile() const;
    Q_INVOKABLE void writeSettingsFile(const QString &content);
    // The backup file's text; empty when there is none.
    Q_INVOKABLE [[nodiscard]] QString backupFile() const;
    Q_INVOKABLE void writeBackupFile(const QString &content);
    // The record of the cloud object last uploaded or downloaded; empty when there is none.
    Q_INVOKABLE [[nodiscard]] QString cloudEtagFile() const;
    // The names of the account folder's documents, sorted.
    Q_INVOKABLE [[nodiscard]] QStringList accountFiles() const;
    [[nodiscard]] QString s3Endpoint() const { return _s3Endpoint; }
    // Makes every file write past a few bytes fail (a full disk) until called with false.
    Q_INVOKABLE static void failWrites(bool fail);
    // The system clipboard's text.
    Q_INVOKABLE [[nodiscard]] static QString clipboard();
    // Puts text, or the picture of a QR code holding the text (as PNG bytes), on the clipboard;
    // empty text empties it.
    Q_INVOKABLE static void setClipboard(const QString &text);
    Q_INVOKABLE static void setClipboardQr(const QString &text);
    // Writes the picture of a QR code holding the text into a file of the test's folder (as
    // PNG, or in the format the name ends with); returns its URL.
    Q_INVOKABLE [[nodiscard]] QUrl writeQrImage(const QString &text, const QString &name) const;
    // Writes bytes that are no picture; returns the file's URL.
    Q_INVOKABLE [[nodiscard]] QUrl writeTextFile(const QString &name, const QString &content) const;
    // One of the export files of other apps that tests/imports/fixtures holds.
    Q_INVOKABLE [[nodiscard]] static QUrl exportFixture(const QString &name);
    // A new empty folder inside the test's folder, as a URL.
    Q_INVOKABLE [[nodiscard]] QUrl newFolder(const QString &name) const;
    // A file's text, and its permission bits (-1 when there is no such file).
    Q_INVOKABLE [[nodiscard]] static QString readText(const QUrl &file);
    Q_INVOKABLE [[nodiscard]] static int fileMode(const QUrl &file);
    // The names of a folder's entries, hidden ones included, sorted.
    Q_INVOKABLE [[nodiscard]] static QStringList folderEntries(const QUrl &folder);
    // What the program's export reader finds in a file, under the password when one is given:
    // {outcome: "accounts" | "wrong password" | "other", accounts: [{secret, issuer, account}]}.
    Q_INVOKABLE [[nodiscard]] static QVariantMap readExport(const QUrl &file,
                                                            const QString &password);
    // Makes a FIFO in the test's folder, which no reader may wait on; returns its path.
    Q_INVOKABLE [[nodiscard]] QString makeFifo(const QString &name) const;

    // A listener on loopback that counts the connections made to it; returns its port.
    Q_INVOKABLE int startListener();
    Q_INVOKABLE [[nodiscard]] int listenerHits() const { return _listenerHits; }
    // Says that the desktop session locked.
    Q_INVOKABLE void lockSession() const;
    // What the system says of its clock: true, false, or undefined when it says nothing.
    Q_INVOKABLE void setClockSynchronised(const QVariant &synchronised);
    // A cloud answer measured the server's clock this many seconds ahead of ours; undefined
    // forgets it.
    Q_INVOKABLE void reportServerOffset(const QVariant &seconds);
    // How often the program asked the system about its clock again.
    Q_INVOKABLE [[nodiscard]] int clockSyncRefreshes() const;

    // Holds back, or lets go, what clients send to the S3 server, to catch a transfer half way.
    Q_INVOKABLE void holdS3(bool held);
    // Connections made to the S3 server so far, and those still open.
    Q_INVOKABLE [[nodiscard]] int s3Connections() const;
    Q_INVOKABLE [[nodiscard]] int s3OpenConnections() const;

    // Installs fresh fakes into the engine and registers the "TestHost" singleton for it.
    static void attach(QQmlEngine &engine);

private:
    QQmlEngine &_engine;
    tarnel::test::FakeServices _fakes;
    QString _s3Endpoint;
    QTcpServer *_listener = nullptr;
    S3Gate *_s3Gate = nullptr;
    int _listenerHits = 0;
};
