#pragma once

#include "otp_account.h"
#include "qr_code_owner.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <vector>

namespace tarnel {

// Every account as the QR codes a phone authenticator imports ("otpauth-migration://" links of
// one batch), shown one at a time. A code holds as many accounts as stay readable at the
// drawing's size (up to kAccountsPerMigrationCode): a code that would need modules under
// QrCodeItem::kReadableModulePixels is split. The links stay in C++ and are wiped when cleared
// and at the lock; only the page shown becomes modules.
class MoveToPhoneQml : public tarnel::QrCodeOwner
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MoveToPhone)
    // The codes of the batch, and the one shown (from 0); 0 and -1 when none.
    Q_PROPERTY(int count READ count NOTIFY pageChanged)
    Q_PROPERTY(int index READ index NOTIFY pageChanged)

public:
    explicit MoveToPhoneQml(QObject *parent = nullptr);
    ~MoveToPhoneQml() override;
    MoveToPhoneQml(const MoveToPhoneQml &) = delete;
    MoveToPhoneQml &operator=(const MoveToPhoneQml &) = delete;

    [[nodiscard]] int count() const { return static_cast<int>(_links.size()); }
    [[nodiscard]] int index() const { return _index; }

    // Whether a way out may start now; says why not when a cloud transfer runs or there is no
    // account.
    Q_INVOKABLE [[nodiscard]] bool mayStart() const;
    // Makes the batch and shows its first code, once the PIN was confirmed for it; false when it
    // was not or there is nothing to move (said).
    Q_INVOKABLE bool start();
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    Q_INVOKABLE void clear() override;

signals:
    void pageChanged();

private:
    // The links of the batch, readable at `largest` modules a side where they can be.
    [[nodiscard]] std::vector<QString> batchOf(std::vector<OtpAccount> &accounts,
                                               int largest) const;
    void showPage(int index);
    void wipeLinks();

    std::vector<QString> _links;
    int _index = -1;
};

} // namespace tarnel
