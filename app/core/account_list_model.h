#pragma once

#include "totp.h"
#include "account_map.h"

#include <QAbstractListModel>
#include <optional>
#include <vector>

namespace tarnel {

class Clock;

// Every account of authDataMap, row for row in the map's order, with its code at this moment.
// Rows follow the map's inserts and removals one at a time, so a view keeps its place and can
// animate them; only a cleared map resets the model.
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
    struct Row
    {
        AccountMap::Record record;
        // The prepared key, made when the code is first asked. It lives in the row, so it goes
        // with its record.
        mutable std::optional<totp::CodeSource> code;
    };

    void onInserted(qsizetype index);
    void onRemoved(qsizetype index);
    void onCleared();

    AccountMap &_accounts;
    const Clock &_clock;
    // A copy of the map's order: the map has already changed when it signals, and the views
    // must still read a row that is being removed.
    std::vector<Row> _rows;
};

} // namespace tarnel
