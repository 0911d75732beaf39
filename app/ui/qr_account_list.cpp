#include "qr_account_list.h"

#include "account_name.h"

#include <algorithm>

namespace tarnel {

void QrAccountList::setAccounts(std::vector<OtpAccount> accounts)
{
    beginResetModel();
    _rows.clear();
    _rows.reserve(accounts.size());
    for (OtpAccount &account : accounts) {
        const bool storable = account.storable();
        _rows.push_back({std::move(account), storable});
    }
    endResetModel();
    emit chosenCountChanged();
}

void QrAccountList::clear()
{
    setAccounts({});
}

std::vector<OtpAccount> QrAccountList::chosenAccounts() const
{
    std::vector<OtpAccount> chosen;
    for (const Row &row : _rows) {
        if (row.chosen)
            chosen.push_back(row.account);
    }
    return chosen;
}

int QrAccountList::chosenCount() const
{
    return static_cast<int>(
        std::count_if(_rows.cbegin(), _rows.cend(), [](const Row &row) { return row.chosen; }));
}

int QrAccountList::storableCount() const
{
    return static_cast<int>(std::count_if(_rows.cbegin(), _rows.cend(),
                                          [](const Row &row) { return row.account.storable(); }));
}

void QrAccountList::setAllChosen(bool chosen)
{
    bool changed = false;
    for (Row &row : _rows) {
        const bool value = chosen && row.account.storable();
        changed = changed || row.chosen != value;
        row.chosen = value;
    }
    if (!changed || _rows.empty())
        return;
    emit dataChanged(index(0), index(rowCount() - 1), {ChosenRole});
    emit chosenCountChanged();
}

void QrAccountList::setChosen(int row, bool chosen)
{
    if (row < 0 || row >= rowCount())
        return;
    Row &entry = _rows[static_cast<std::size_t>(row)];
    // A refused account stays out whatever the view asks.
    const bool value = chosen && entry.account.storable();
    if (entry.chosen == value)
        return;
    entry.chosen = value;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {ChosenRole});
    emit chosenCountChanged();
}

int QrAccountList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant QrAccountList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = _rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IssuerRole:
        return oneLineName(row.account.issuer);
    case AccountRole:
        return oneLineName(row.account.account);
    case StorableRole:
        return row.account.storable();
    case ReasonRole:
        return refusalNotice(row.account);
    case ChosenRole:
        return row.chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> QrAccountList::roleNames() const
{
    return {{IssuerRole, "issuer"},
            {AccountRole, "account"},
            {StorableRole, "storable"},
            {ReasonRole, "reason"},
            {ChosenRole, "chosen"}};
}

} // namespace tarnel
