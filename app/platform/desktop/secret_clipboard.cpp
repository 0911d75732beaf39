#include "secret_clipboard.h"

#include "wipe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

namespace tarnel {

namespace {

QClipboard *systemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

SecretClipboard::SecretClipboard(std::chrono::milliseconds forgetAfter, QObject *parent)
    : QObject(parent)
{
    _forgetTimer.setSingleShot(true);
    _forgetTimer.setInterval(forgetAfter);
    connect(&_forgetTimer, &QTimer::timeout, this, &SecretClipboard::forget);
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &SecretClipboard::forget);
}

SecretClipboard::~SecretClipboard()
{
    forget();
}

void SecretClipboard::copySecret(const QString &code)
{
    QClipboard *const clipboard = systemClipboard();
    if (clipboard == nullptr)
        return;
    auto data = std::make_unique<QMimeData>();
    data->setText(code);
    data->setData(QLatin1String(kHintType), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data.release());
    _copied = code;
    _forgetTimer.start();
}

void SecretClipboard::forget()
{
    _forgetTimer.stop();
    if (_copied.isEmpty())
        return;
    QClipboard *const clipboard = systemClipboard();
    if (clipboard != nullptr && clipboard->text() == _copied) {
        clipboard->clear();
        // Some compositors ignore a change from a window without focus.
        if (clipboard->text() == _copied)
            return clearAtNextFocus();
    }
    disconnect(_atFocus);
    _atFocus = {};
    wipe(_copied);
}

ClipboardPaste SecretClipboard::paste(const QStringList &pictureTypes) const
{
    const QClipboard *const clipboard = systemClipboard();
    const QMimeData *const data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr)
        return {};
    // The bytes as the other program offers them: imageData() would decode them here, on the
    // UI thread.
    const QStringList offered = data->formats();
    for (const QString &type : pictureTypes) {
        if (!offered.contains(type))
            continue;
        QByteArray bytes = data->data(type);
        if (!bytes.isEmpty())
            return {.picture = std::move(bytes), .text = {}};
    }
    return {.picture = {}, .text = data->text()};
}

void SecretClipboard::clearAtNextFocus()
{
    if (_atFocus)
        return;
    _atFocus = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                       [this](Qt::ApplicationState state) {
                           if (state == Qt::ApplicationActive)
                               forget();
                       });
}

} // namespace tarnel
