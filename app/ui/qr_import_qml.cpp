#include "qr_import_qml.h"

#include "app_context.h"
#include "notices.h"
#include "otp_link.h"
#include "qml_context.h"
#include "qr_image.h"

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
}

QrImportQml::~QrImportQml()
{
    // A reading still running finishes on its own; its result is dropped with the watcher.
    _reading.disconnect(this);
    bringWindowBack();
}

QStringList QrImportQml::imageFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {tr("Images (%1)").arg(patterns.join(u' '))};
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
    const std::optional<OtpAccount> link = parseOtpLink(text.trimmed());
    if (!link)
        return {};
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
