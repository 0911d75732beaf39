#include "qr_import_qml.h"

#include "app_context.h"
#include "notices.h"
#include "otp_link.h"
#include "qml_context.h"
#include "qr_image.h"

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
    const std::optional<OtpAccount> link = parseOtpLink(trimmed);
    if (!link) {
        if (trimmed.startsWith(QLatin1String("otpauth-migration:"), Qt::CaseInsensitive))
            notify(tr("This is an export of several accounts: use \"Paste QR or link\""));
        return {};
    }
    if (link->refusal != OtpAccount::Refusal::None) {
        notify(refusalNotice(*link));
        return {};
    }
    return {{QStringLiteral("secret"), link->secret},
            {QStringLiteral("issuer"), link->issuer},
            {QStringLiteral("account"), link->account}};
}

bool QrImportQml::addChosen()
{
    if (_context == nullptr)
        return false;
    const AddOutcome outcome = _context->accountService().addAll(_found.chosenAccounts());
    notify(notices::ofAddingAll(outcome));
    _found.clear();
    return outcome == AddOutcome::Added;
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

void QrImportQml::present(const QrFindings &findings)
{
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
        if (account.refusal != OtpAccount::Refusal::None)
            notify(refusalNotice(account));
        else
            emit accountFound(account.secret, account.issuer, account.account);
        return;
    }
    case QrFindings::Kind::List:
        _found.setAccounts(findings.accounts);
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
