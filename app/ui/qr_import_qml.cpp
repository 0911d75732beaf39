#include "qr_import_qml.h"

#include "app_context.h"
#include "export_file.h"
#include "notices.h"
#include "otp_link.h"
#include "qml_context.h"
#include "qr_image.h"
#include "wipe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

namespace tarnel {

QrImportQml::QrImportQml(QObject *parent) : ContextElement(parent)
{
    connect(&_reading, &QFutureWatcher<QrFindings>::finished, this, [this] {
        setBusy(false);
        if (_reading.future().resultCount() > 0)
            present(_reading.result());
    });
    connect(&_exportReading, &QFutureWatcher<ExportReading>::finished, this, [this] {
        // Told before busy ends, so that a password dialog knows whether to stay.
        if (_exportReading.future().resultCount() > 0)
            presentExport(_exportReading.result());
        setBusy(false);
    });
}

QrImportQml::~QrImportQml()
{
    // A reading still running finishes on its own; its result is dropped with the watcher.
    _reading.disconnect(this);
    _exportReading.disconnect(this);
    bringWindowBack();
}

QStringList QrImportQml::imageFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {tr("Images (%1)").arg(patterns.join(u' '))};
}

void QrImportQml::setTakesHandOvers(bool takes)
{
    if (_takesHandOvers == takes)
        return;
    _takesHandOvers = takes;
    emit takesHandOversChanged();
    takeHandOver();
}

void QrImportQml::componentComplete()
{
    if (_context == nullptr)
        return;
    connect(_context, &AppContext::handOverWaiting, this, &QrImportQml::takeHandOver);
    // One that came during a reading is taken once that reading has shown what it found.
    connect(this, &QrImportQml::busyChanged, this, &QrImportQml::takeHandOver,
            Qt::QueuedConnection);
    takeHandOver();
}

void QrImportQml::takeHandOver()
{
    if (_context == nullptr || !_takesHandOvers || _busy)
        return;
    const std::optional<HandOver> request = _context->takeHandOver();
    if (!request)
        return;
    if (request->kind == HandOver::Kind::Link)
        present(findAccounts({request->value}));
    else
        openExport(QUrl::fromLocalFile(request->value));
}

void QrImportQml::scanScreen(QWindow *window)
{
    if (_busy || _context == nullptr)
        return;
    setBusy(true);
    if (window != nullptr && window->isVisible()) {
        _hiddenWindow = window;
        window->hide();
    }
    ScreenGrab *const screens = _context->services().screenGrab.get();
    if (screens == nullptr) {
        onCaptured(std::nullopt, false);
        return;
    }
    screens->capture([self = QPointer<QrImportQml>(this)](
                         const std::optional<QList<QImage>> &screens, bool cancelled) {
        if (self)
            self->onCaptured(screens, cancelled);
    });
}

void QrImportQml::openImage(const QUrl &file)
{
    if (_busy)
        return;
    if (!file.isLocalFile()) {
        notify(tr("The image cannot be read"));
        return;
    }
    setBusy(true);
    read([path = file.toLocalFile()] {
        const std::optional<std::vector<QString>> texts = readQrTextsInFile(path);
        return texts ? findAccounts(*texts) : QrFindings{QrFindings::Kind::Unreadable, {}};
    });
}

void QrImportQml::paste()
{
    if (_busy)
        return;
    const QMimeData *const data = QGuiApplication::clipboard()->mimeData();
    if (data != nullptr && data->hasImage()) {
        const auto image = qvariant_cast<QImage>(data->imageData());
        setBusy(true);
        read([image] { return findAccounts(readQrTexts(image)); });
        return;
    }
    const QString text = data != nullptr ? data->text().trimmed() : QString();
    present(text.isEmpty() ? QrFindings{} : findAccounts({text}));
}

QVariantMap QrImportQml::linkFields(const QString &text)
{
    std::optional<OtpAccount> link = parseOtpLink(text.trimmed());
    if (!link)
        return {};
    std::vector<OtpAccount> found{std::move(*link)};
    if (_context != nullptr)
        _context->accountService().markAlreadyAdded(found);
    const OtpAccount &account = found.front();
    if (!account.storable()) {
        notify(refusalNotice(account));
        return {};
    }
    return {{QStringLiteral("secret"), account.secret},
            {QStringLiteral("issuer"), account.issuer},
            {QStringLiteral("account"), account.account}};
}

bool QrImportQml::addChosen()
{
    if (_context == nullptr)
        return false;
    AccountService &service = _context->accountService();
    // One added by hand while the list was open is not added twice.
    std::vector<OtpAccount> chosen = _found.chosenAccounts();
    service.markAlreadyAdded(chosen);
    const AddOutcome outcome = service.addAll(chosen);
    notify(notices::ofAddingAll(outcome));
    _found.clear();
    return outcome == AddOutcome::Added;
}

void QrImportQml::openExport(const QUrl &file)
{
    if (_busy)
        return;
    if (!file.isLocalFile()) {
        notify(notices::ofExportReading({ExportReading::Outcome::Unreadable, {}, {}}));
        return;
    }
    _exportPath = file.toLocalFile();
    readExport(nullptr);
}

void QrImportQml::unlockExport(const QString &password)
{
    if (_busy || _exportPath.isEmpty())
        return;
    QByteArray utf8 = password.toUtf8();
    readExport(&utf8);
    wipe(utf8);
}

void QrImportQml::cancelExport()
{
    _exportPath.clear();
}

void QrImportQml::readExport(const QByteArray *password)
{
    setBusy(true);
    // The job owns its copy of the password and wipes it when done, whether or not anyone still
    // waits for the result.
    auto secret = std::make_shared<std::optional<QByteArray>>();
    if (password != nullptr)
        secret->emplace(*password);
    _exportReading.setFuture(QtConcurrent::run([path = _exportPath, secret] {
        ExportReading reading = readExportFile(path, secret->has_value() ? &**secret : nullptr);
        if (secret->has_value())
            wipe(**secret);
        return reading;
    }));
}

void QrImportQml::presentExport(ExportReading reading)
{
    using Outcome = ExportReading::Outcome;
    if (reading.outcome == Outcome::NeedsPassword || reading.outcome == Outcome::WrongPassword) {
        emit passwordNeeded(reading.format, reading.outcome == Outcome::WrongPassword);
        return;
    }
    _exportPath.clear();
    if (reading.outcome != Outcome::Accounts || reading.accounts.empty()) {
        notify(notices::ofExportReading(reading));
        return;
    }
    if (_context != nullptr)
        _context->accountService().markAlreadyAdded(reading.accounts);
    _found.setAccounts(std::move(reading.accounts));
    emit listFound();
}

void QrImportQml::onCaptured(const std::optional<QList<QImage>> &screens, bool cancelled)
{
    bringWindowBack();
    if (screens) {
        read([screens = *screens] { return findAccounts(readQrTextsOnScreens(screens)); });
        return;
    }
    setBusy(false);
    if (!cancelled)
        notify(tr("The screen could not be captured"));
}

void QrImportQml::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

void QrImportQml::read(std::function<QrFindings()> work)
{
    setBusy(true);
    _reading.setFuture(QtConcurrent::run(std::move(work)));
}

void QrImportQml::present(QrFindings findings)
{
    if (_context != nullptr)
        _context->accountService().markAlreadyAdded(findings.accounts);
    switch (findings.kind) {
    case QrFindings::Kind::Unreadable:
        notify(tr("The image cannot be read"));
        return;
    case QrFindings::Kind::NoCode:
        notify(tr("No QR code found"));
        return;
    case QrFindings::Kind::NotAuthenticator:
        notify(tr("Not an authenticator QR code"));
        return;
    case QrFindings::Kind::Single: {
        const OtpAccount &account = findings.accounts.front();
        if (!account.storable())
            notify(refusalNotice(account));
        else
            emit accountFound(account.secret, account.issuer, account.account);
        return;
    }
    case QrFindings::Kind::List:
        _found.setAccounts(std::move(findings.accounts));
        emit listFound();
        return;
    }
}

void QrImportQml::bringWindowBack()
{
    if (!_hiddenWindow)
        return;
    _hiddenWindow->show();
    _hiddenWindow->raise();
    _hiddenWindow->requestActivate();
    _hiddenWindow.clear();
}

void QrImportQml::notify(const QString &text) const
{
    if (_context != nullptr)
        _context->services().notifier->message(text);
}

} // namespace tarnel
