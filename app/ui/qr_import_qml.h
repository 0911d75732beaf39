#pragma once

#include "export_reading.h"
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
// Accounts in without typing, for the home screen: QR codes on the screen, in an image file or
// on the clipboard, "otpauth://" links, and other apps' export files. One account opens the add
// dialog filled in; several, or an export, a list to pick from, where what is stored already is
// refused as such; the codes of an export split over several are gathered into one list.
// Pictures are decoded and export files read off the UI thread, each import in place of the one
// before; what they find is told by notices and signals.
class QrImportQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrImport)
    Q_PROPERTY(tarnel::QrAccountList *found READ found CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The file dialog's filter: every image format this machine reads.
    Q_PROPERTY(QStringList imageFilters READ imageFilters CONSTANT)
    // True while the home screen is on view: a file or link that another start handed over is
    // taken then, or as soon as it comes.
    Q_PROPERTY(bool takesHandOvers READ takesHandOvers WRITE setTakesHandOvers NOTIFY
                   takesHandOversChanged)

public:
    explicit QrImportQml(QObject *parent = nullptr);
    ~QrImportQml() override;

    [[nodiscard]] QrAccountList *found() { return &_found; }
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] static QStringList imageFilters();
    [[nodiscard]] bool takesHandOvers() const { return _takesHandOvers; }
    void setTakesHandOvers(bool takes);

    void componentComplete() override;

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

    // Another app's export file, recognised by its content; an encrypted one asks for its
    // password through passwordNeeded().
    Q_INVOKABLE void openExport(const QUrl &file);
    // Reads the export that asked for a password again, with this one.
    Q_INVOKABLE void unlockExport(const QString &password);
    // The user gave up on the export that asked for a password.
    Q_INVOKABLE void cancelExport();

signals:
    void accountFound(const QString &secret, const QString &issuer, const QString &account);
    void listFound();
    void busyChanged();
    // The export `format` is encrypted; `wrong` when the password given last did not open it.
    void passwordNeeded(const QString &format, bool wrong);
    void takesHandOversChanged();

private:
    // The codes read from a picture; nothing when it could not be read.
    using Texts = std::optional<std::vector<QString>>;

    void takeHandOver();
    void onCaptured(const std::optional<QList<QImage>> &screens, bool cancelled);
    void setBusy(bool busy);
    void read(std::function<Texts(const std::stop_token &)> work);
    void stopReading();
    void presentTexts(const std::vector<QString> &texts);
    void present(QrFindings findings);
    void readExport(const QByteArray *password);
    void presentExport(ExportReading reading);
    void bringWindowBack();
    void notify(const QString &text) const;

    QrAccountList _found;
    OffThread _reading{this};
    OffThread _exportReading{this};
    SplitExport _split;
    // The export file that waits for its password.
    QString _exportPath;
    QPointer<QWindow> _hiddenWindow;
    QPoint _hiddenAt;
    bool _capturing = false;
    bool _busy = false;
    bool _takesHandOvers = false;
};

} // namespace tarnel
