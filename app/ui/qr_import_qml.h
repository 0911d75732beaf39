#pragma once

#include "off_thread.h"
#include "qml_context.h"
#include "qr_account_list.h"
#include "qr_findings.h"
#include "split_export.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>
#include <QWindow>
#include <memory>
#include <optional>

namespace tarnel {

class AppContext;

// Accounts in without typing, for the home screen: QR codes on the screen, in an image file or
// on the clipboard, and "otpauth://" links. One account opens the add dialog filled in; several,
// or a phone's export, a list to pick from; the codes of an export split over several are
// gathered into one list. Pictures are decoded off the UI thread, each import in place of the
// one before; what it finds is told by notices and signals.
class QrImportQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrImport)
    Q_PROPERTY(tarnel::QrAccountList *found READ found CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The file dialog's filter: every image format this machine reads.
    Q_PROPERTY(QStringList imageFilters READ imageFilters CONSTANT)

public:
    explicit QrImportQml(QObject *parent = nullptr);
    ~QrImportQml() override;

    [[nodiscard]] QrAccountList *found() { return &_found; }
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] static QStringList imageFilters();

    // Hides the window while every screen is captured, then brings it back where it was.
    Q_INVOKABLE void scanScreen(QWindow *window);
    Q_INVOKABLE void openImage(const QUrl &file);
    // The clipboard's image, or its text when that is a link.
    Q_INVOKABLE void paste();
    // The secret, issuer and account of an "otpauth://" link typed into the add dialog; empty
    // when the text is no such link, or (with a notice) when its account cannot be stored or it
    // is an export of several, which the add menu's paste takes.
    Q_INVOKABLE QVariantMap linkFields(const QString &text);
    // Stores the chosen accounts of the list as an import does, with its notices; true when
    // every one is on disk.
    Q_INVOKABLE bool addChosen();

signals:
    void accountFound(const QString &secret, const QString &issuer, const QString &account);
    void listFound();
    void busyChanged();

private:
    // The codes read from a picture; nothing when it could not be read.
    using Texts = std::optional<std::vector<QString>>;

    void onCaptured(const std::optional<QList<QImage>> &screens, bool cancelled);
    void setBusy(bool busy);
    void read(std::function<Texts(const std::stop_token &)> work);
    void stopReading();
    void presentTexts(const std::vector<QString> &texts);
    void present(const QrFindings &findings);
    void bringWindowBack();
    void notify(const QString &text) const;

    QrAccountList _found;
    OffThread _reading{this};
    SplitExport _split;
    QPointer<QWindow> _hiddenWindow;
    QPoint _hiddenAt;
    bool _capturing = false;
    bool _busy = false;
};

} // namespace tarnel
