#pragma once

#include "off_thread.h"
#include "qml_context.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

namespace tarnel {

// Every account in a file that another app opens: an encrypted Aegis vault, or plain
// "otpauth://" links one a line. Starts only right after the PIN was confirmed again, and ends
// with the dialog or the lock. The file is made and written off the UI thread (the vault's key
// takes a moment to derive), whole or not at all, readable by its owner alone; the accounts, the
// password and every buffer holding them are wiped once it is done.
class SaveForAppQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SaveForApp)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(int minimumPasswordLength READ minimumPasswordLength CONSTANT)
    // The names the save dialog suggests for each form.
    Q_PROPERTY(QString aegisName READ aegisName CONSTANT)
    Q_PROPERTY(QString plainName READ plainName CONSTANT)

public:
    static constexpr int kMinimumPasswordLength = 8;

    explicit SaveForAppQml(QObject *parent = nullptr);

    void componentComplete() override;

    [[nodiscard]] bool started() const { return _started; }
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] static int minimumPasswordLength() { return kMinimumPasswordLength; }
    [[nodiscard]] static QString aegisName();
    [[nodiscard]] static QString plainName();

    // Whether a way out may start now; says why not when a cloud transfer runs or there is no
    // account.
    Q_INVOKABLE [[nodiscard]] bool mayStart() const;
    // Takes the PIN's confirmation; false when there was none or no account is to be saved
    // (said).
    Q_INVOKABLE bool start();
    // At least kMinimumPasswordLength characters (not UTF-16 units).
    Q_INVOKABLE [[nodiscard]] static bool passwordLongEnough(const QString &password);
    // Writes the file; saved() tells how it went, after its notice.
    Q_INVOKABLE void saveAegis(const QUrl &file, const QString &password);
    Q_INVOKABLE void savePlain(const QUrl &file);
    // Ends what started: a write still running is dropped before it reaches the disk where it
    // can be, and the next save asks the PIN again.
    Q_INVOKABLE void end();

signals:
    void startedChanged();
    void busyChanged();
    void saved(bool written);

private:
    void save(const QUrl &file, std::optional<QByteArray> password);
    void finish(bool written);
    void setBusy(bool busy);
    void setStarted(bool started);

    OffThread _writing{this};
    bool _started = false;
    bool _busy = false;
};

} // namespace tarnel
