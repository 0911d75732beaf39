#pragma once

#include "qr_code_owner.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tarnel {

// One account as the QR code of its "otpauth://" link, for a phone to scan: the link and its
// secret go from the account map to the code's modules in C++, never to QML as text. Shows only
// right after the PIN was confirmed again; the code is wiped when cleared and at the lock.
class AccountQrQml : public tarnel::QrCodeOwner
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountQr)
    // The names of the account shown, as plain text; empty when none is.
    Q_PROPERTY(QString issuer READ issuer NOTIFY shownChanged)
    Q_PROPERTY(QString account READ account NOTIFY shownChanged)

public:
    explicit AccountQrQml(QObject *parent = nullptr);

    [[nodiscard]] const QString &issuer() const { return _issuer; }
    [[nodiscard]] const QString &account() const { return _account; }

    // Whether a way out may start now; says why not when a cloud transfer runs.
    Q_INVOKABLE [[nodiscard]] bool mayStart() const;
    // Draws the account's code, once the PIN was confirmed for it; false (with a notice when
    // there is something to say) when it was not, the account is gone or its link is too long
    // for a code that stays readable at the drawing's size.
    Q_INVOKABLE bool show(const QString &accountId);
    Q_INVOKABLE void clear() override;

signals:
    void shownChanged();

private:
    QString _issuer;
    QString _account;
};

} // namespace tarnel
