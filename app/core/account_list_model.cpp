#include "account_list_model.h"

#include "clock.h"

namespace tarnel {

AccountListModel::AccountListModel(AccountMap &accounts, const Clock &clock, QObject *parent)
    : QAbstractListModel(parent), _accounts(accounts), _clock(clock)
{
    for (const auto &record : _accounts.records())
        _rows.push_back({record, std::nullopt});
    connect(&_accounts, &AccountMap::inserted, this, &AccountListModel::onInserted);
    connect(&_accounts, &AccountMap::removed, this, &AccountListModel::onRemoved);
    connect(&_accounts, &AccountMap::cleared, this, &AccountListModel::onCleared);
}

AccountListModel::~AccountListModel() = default;

int AccountListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AccountRecord &record = *_rows[static_cast<std::size_t>(index.row())].record;
    switch (role) {
    case IdRole:
        return record.id.value_or(QString());
    case IssuerRole:
        return record.issuer.value_or(QString());
    case AccountRole:
        return record.account.value_or(QString());
    case CodeRole:
        return codeAt(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> AccountListModel::roleNames() const
{
    return {{IdRole, "accountId"},
            {IssuerRole, "issuer"},
            {AccountRole, "account"},
            {CodeRole, "code"}};
}

QString AccountListModel::codeAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return QStringLiteral("000000");
    const Row &at = _rows[static_cast<std::size_t>(row)];
    if (!at.code)
        at.code.emplace(at.record->secret.value_or(QString()));
    return at.code->codeAt(_clock.nowMicros());
}

void AccountListModel::refreshCodes()
{
    if (!_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {CodeRole});
}

void AccountListModel::onInserted(qsizetype index)
{
    const int row = static_cast<int>(index);
    beginInsertRows({}, row, row);
    _rows.insert(_rows.begin() + index,
                 {_accounts.records()[static_cast<std::size_t>(index)], std::nullopt});
    endInsertRows();
}

void AccountListModel::onRemoved(qsizetype index)
{
    const int row = static_cast<int>(index);
    beginRemoveRows({}, row, row);
    _rows.erase(_rows.begin() + index);
    endRemoveRows();
}

void AccountListModel::onCleared()
{
    beginResetModel();
    _rows.clear();
    endResetModel();
}

} // namespace tarnel
