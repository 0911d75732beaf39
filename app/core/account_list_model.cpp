#include "account_list_model.h"

#include "account_name.h"
#include "clock.h"

namespace tarnel {

AccountListModel::AccountListModel(AccountMap &accounts, const Clock &clock, QObject *parent)
    : QAbstractListModel(parent), _accounts(accounts), _clock(clock)
{
    connect(&_accounts, &AccountMap::aboutToInsert, this, [this](qsizetype first, qsizetype last) {
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(last));
    });
    connect(&_accounts, &AccountMap::inserted, this, [this] { endInsertRows(); });
    connect(&_accounts, &AccountMap::aboutToRemove, this, [this](qsizetype index) {
        beginRemoveRows({}, static_cast<int>(index), static_cast<int>(index));
        _codes.erase(_accounts.records()[static_cast<std::size_t>(index)].get());
    });
    connect(&_accounts, &AccountMap::removed, this, [this] { endRemoveRows(); });
    connect(&_accounts, &AccountMap::aboutToClear, this, [this] {
        beginResetModel();
        _codes.clear();
    });
    connect(&_accounts, &AccountMap::cleared, this, [this] { endResetModel(); });
}

AccountListModel::~AccountListModel() = default;

int AccountListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_accounts.records().size());
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AccountRecord &record = *_accounts.records()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole:
        return record.id.value_or(QString());
    // A stored record may hold line breaks or reordering marks from before they were kept out;
    // it is drawn safely, not rewritten.
    case IssuerRole:
        return oneLineName(record.issuer.value_or(QString()));
    case AccountRole:
        return oneLineName(record.account.value_or(QString()));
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
    const AccountRecord *const record = _accounts.records()[static_cast<std::size_t>(row)].get();
    auto found = _codes.find(record);
    if (found == _codes.end())
        found = _codes.emplace(record, totp::CodeSource(record->secret.value_or(QString()))).first;
    return found->second.codeAt(_clock.nowMicros());
}

void AccountListModel::refreshCodes()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {CodeRole});
}

} // namespace tarnel
