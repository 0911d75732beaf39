#include "qr_import_qml.h"

#include "app_context.h"
#include "export_file.h"
#include "notices.h"
#include "otp_link.h"
#include "qml_context.h"
#include "qr_image.h"
#include "wipe.h"

namespace tarnel {

QrImportQml::QrImportQml(QObject *parent) : ContextElement(parent) {}

QrImportQml::~QrImportQml()
{
    // A reading still running is stopped with _reading, not waited for.
    bringWindowBack();
}

QStringList QrImportQml::imageFilters()
{
    QStringList patterns;
    for (const QByteArray &format : readableImageFormats())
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
    if (_capturing || _context == nullptr)
        return;
    stopReading();
    _capturing = true;
    setBusy(true);
    if (window != nullptr && window->isVisible()) {
        // Some window managers place a window shown again anew: it comes back where it was.
        _hiddenWindow = window;
        _hiddenAt = window->position();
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
    if (_capturing)
        return;
    if (!file.isLocalFile()) {
        stopReading();
        notify(tr("The image cannot be read"));
        return;
    }
    read([path = file.toLocalFile()](const std::stop_token &stop) {
        return readQrTextsInFile(path, stop);
    });
}

void QrImportQml::paste()
{
    if (_capturing || _context == nullptr)
        return;
    ClipboardPaste pasted = _context->services().clipboard->paste(readableImageMimeTypes());
    if (!pasted.picture.isEmpty()) {
        read([picture = std::move(pasted.picture)](const std::stop_token &stop) {
            return readQrTextsInBytes(picture, stop);
        });
        return;
    }
    stopReading();
    const QString text = pasted.text.trimmed();
    presentTexts(text.isEmpty() ? std::vector<QString>{} : std::vector<QString>{text});
}

QVariantMap QrImportQml::linkFields(const QString &text)
{
    const QString trimmed = text.trimmed();
    std::optional<OtpAccount> link = parseOtpLink(trimmed);
    if (!link) {
        if (trimmed.startsWith(QLatin1String("otpauth-migration:"), Qt::CaseInsensitive))
            notify(tr("This is an export of several accounts: use \"Paste QR or link\""));
        return {};
    }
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
    _exportReading.stopAll();
    setBusy(true);
    // The work owns its copy of the password and wipes it when done, whether or not anyone still
    // waits for the answer.
    auto secret = std::make_shared<std::optional<QByteArray>>();
    if (password != nullptr)
        secret->emplace(*password);
    const bool started = _exportReading.run<ExportReading>(
        [path = _exportPath, secret](const std::stop_token &) {
            ExportReading reading = readExportFile(path, secret->has_value() ? &**secret : nullptr);
            if (secret->has_value())
                wipe(**secret);
            return reading;
        },
        [this](ExportReading reading) {
            // Told before busy ends, so that a password dialog knows whether to stay.
            presentExport(std::move(reading));
            setBusy(false);
        });
    if (!started) {
        setBusy(false);
        presentExport({ExportReading::Outcome::Unreadable, {}, {}});
    }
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
    _capturing = false;
    bringWindowBack();
    if (screens) {
        read([screens = *screens](const std::stop_token &stop) -> Texts {
            return readQrTextsOnScreens(screens, stop);
        });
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

void QrImportQml::read(std::function<Texts(const std::stop_token &)> work)
{
    // The user's latest import is the one wanted: one before it, still reading, is dropped.
    _reading.stopAll();
    setBusy(true);
    const bool started = _reading.run<Texts>(std::move(work), [this](const Texts &texts) {
        setBusy(false);
        if (texts)
            presentTexts(*texts);
        else
            present({QrFindings::Kind::Unreadable, {}});
    });
    if (!started) {
        setBusy(false);
        present({QrFindings::Kind::Unreadable, {}});
    }
}

void QrImportQml::stopReading()
{
    _reading.stopAll();
    if (!_capturing)
        setBusy(false);
}

void QrImportQml::presentTexts(const std::vector<QString> &texts)
{
    present(findAccounts(_split.gather(texts)));
    if (_split.missing() > 0)
        notify(
            tr("Code %1 of %2: scan the next one too").arg(_split.lastRead()).arg(_split.size()));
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
    _hiddenWindow->setPosition(_hiddenAt);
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
