#pragma once

#include "otp_account.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <vector>

namespace tarnel {

// The accounts that QR codes or an export hold, for the user to pick from: rows with issuer,
// account, storable, reason (why one cannot be stored) and chosen. Storable rows start chosen.
class QrAccountList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The accounts of a QR reading")
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY chosenCountChanged)
    Q_PROPERTY(int storableCount READ storableCount NOTIFY chosenCountChanged)

public:
    enum Role { IssuerRole = Qt::UserRole + 1, AccountRole, StorableRole, ReasonRole, ChosenRole };

    using QAbstractListModel::QAbstractListModel;

    void setAccounts(std::vector<OtpAccount> accounts);
    void clear();
    [[nodiscard]] std::vector<OtpAccount> chosenAccounts() const;
    [[nodiscard]] int chosenCount() const;
    [[nodiscard]] int storableCount() const;

    Q_INVOKABLE void setChosen(int row, bool chosen);
    // Every storable row, or none.
    Q_INVOKABLE void setAllChosen(bool chosen);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void chosenCountChanged();

private:
    struct Row
    {
        OtpAccount account;
        bool chosen = false;
    };
    std::vector<Row> _rows;
};

} // namespace tarnel
