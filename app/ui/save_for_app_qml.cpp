#include "save_for_app_qml.h"

#include "aegis_writer.h"
#include "app_context.h"
#include "notices.h"
#include "private_file.h"
#include "wipe.h"

#include <QDir>
#include <QStringView>
#include <algorithm>
#include <memory>

namespace tarnel {

namespace {

// What one write takes to its thread; wiped there, or here when it never ran.
struct Job
{
    Job() = default;
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;
    ~Job()
    {
        for (OtpAccount &account : accounts)
            wipe(account.secret);
        if (password)
            wipe(*password);
    }

    std::vector<OtpAccount> accounts;
    // Set for the encrypted form.
    std::optional<QByteArray> password;
    QString path;
};

bool write(Job &job, const std::stop_token &stop)
{
    std::optional<QByteArray> bytes =
        job.password ? aegisVaultOf(job.accounts, *job.password) : plainLinksOf(job.accounts);
    if (job.password)
        wipe(*job.password);
    // A lock while the key was derived: nothing reaches the disk.
    const bool written = bytes && !stop.stop_requested() && writePrivateFile(job.path, *bytes);
    if (bytes)
        wipe(*bytes);
    return written;
}

// A file of this machine: a file URL, or the bare absolute path that our own save dialog gives
// for a name typed into it.
std::optional<QString> localPathOf(const QUrl &file)
{
    if (file.isLocalFile())
        return file.toLocalFile();
    if (file.scheme().isEmpty() && file.host().isEmpty() && QDir::isAbsolutePath(file.path()))
        return file.path();
    return std::nullopt;
}

} // namespace

SaveForAppQml::SaveForAppQml(QObject *parent) : ContextElement(parent) {}

void SaveForAppQml::componentComplete()
{
    if (_context != nullptr)
        connect(_context, &AppContext::locked, this, &SaveForAppQml::end);
}

QString SaveForAppQml::aegisName()
{
    return QStringLiteral("tarnel-auth-export.json");
}

QString SaveForAppQml::plainName()
{
    return QStringLiteral("tarnel-auth-links.txt");
}

bool SaveForAppQml::mayStart() const
{
    return _context != nullptr && _context->allAccountsMayLeave();
}

bool SaveForAppQml::start()
{
    end();
    if (_context == nullptr || !_context->takePinConfirmation() || !mayStart())
        return false;
    setStarted(true);
    return true;
}

bool SaveForAppQml::passwordLongEnough(const QString &password)
{
    // The second half of a surrogate pair is the same character.
    const auto characters = std::count_if(password.begin(), password.end(),
                                          [](QChar unit) { return !unit.isLowSurrogate(); });
    return characters >= kMinimumPasswordLength;
}

void SaveForAppQml::saveAegis(const QUrl &file, const QString &password)
{
    if (!passwordLongEnough(password))
        return;
    save(file, password.toUtf8());
}

void SaveForAppQml::savePlain(const QUrl &file)
{
    save(file, std::nullopt);
}

void SaveForAppQml::save(const QUrl &file, std::optional<QByteArray> password)
{
    auto job = std::make_shared<Job>();
    job->password = std::move(password);
    if (!_started || _busy || !mayStart())
        return;
    const std::optional<QString> path = localPathOf(file);
    if (!path) {
        finish(false);
        return;
    }
    // A file of all accounts that silently lacks some would be taken for a whole one.
    if (const QStringList unreadable = _context->documents().unreadableEntries();
        !unreadable.isEmpty()) {
        _context->services().notifier->alert(notices::notSavedForAnotherApp(unreadable.front()));
        emit saved(false);
        return;
    }
    job->path = *path;
    job->accounts = _context->accountService().storedAccounts();
    setBusy(true);
    const bool running =
        _writing.run<bool>([job](const std::stop_token &stop) { return write(*job, stop); },
                           [this](bool written) { finish(written); });
    if (!running)
        finish(false);
}

void SaveForAppQml::finish(bool written)
{
    setBusy(false);
    if (_context != nullptr) {
        Notifier &notifier = *_context->services().notifier;
        if (written)
            notifier.message(notices::savedForAnotherApp());
        else
            notifier.alert(notices::fileNotWritten());
    }
    // Saved once: another file asks the PIN again.
    if (written)
        setStarted(false);
    emit saved(written);
}

void SaveForAppQml::end()
{
    _writing.stopAll();
    setBusy(false);
    setStarted(false);
}

void SaveForAppQml::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    emit busyChanged();
}

void SaveForAppQml::setStarted(bool started)
{
    if (started == _started)
        return;
    _started = started;
    emit startedChanged();
}

} // namespace tarnel
