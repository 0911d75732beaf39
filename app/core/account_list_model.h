#pragma once

#include "account_map.h"
#include "totp.h"

#include <QAbstractListModel>
#include <unordered_map>

namespace tarnel {

class Clock;

// Every account of the account map, row for row in the map's order, with its code at this
// moment. Rows follow the map's inserts and removals one at a time, so a view keeps its place and
// can animate them; only a cleared map resets the model. The rows are the map's own: the model
// keeps only each account's prepared key.
class AccountListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, IssuerRole, AccountRole, CodeRole };

    AccountListModel(AccountMap &accounts, const Clock &clock, QObject *parent = nullptr);
    ~AccountListModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The row's code at this moment; "000000" for a row that does not exist.
    [[nodiscard]] QString codeAt(int row) const;
    // Tells the views that every code may have changed.
    void refreshCodes();

private:
    AccountMap &_accounts;
    const Clock &_clock;
    // The prepared key of each account whose code was asked, made at the first ask; it goes with
    // its account.
    mutable std::unordered_map<const AccountRecord *, totp::CodeSource> _codes;
};

} // namespace tarnel
