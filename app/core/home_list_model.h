#pragma once

#include "account_list_model.h"

#include <QSortFilterProxyModel>
#include <QTimer>

namespace tarnel {

class Clock;

// The home screen's list: the accounts of the account map whose issuer holds the search text,
// their current codes, and the countdown to the next 30-second step. It only filters: the account
// service keeps the map. The tick only refreshes what the view asks again, so a lazy list costs
// the cards in view. A search filters the rows in place, so the view keeps its scroll position.
class HomeListModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    // False while the window is hidden: nothing ticks then. Showing it again reads the clock at
    // once, so countdown and codes are right from the first frame.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    using enum AccountListModel::Role;

    // Before the first tick: the countdown is hidden and codes are drawn as not urgent.
    static constexpr int kBeforeFirstTick = 31;

    HomeListModel(AccountMap &accounts, const Clock &clock, QObject *parent = nullptr);
    ~HomeListModel() override;

    // Starts the one-second tick.
    void start();
    // Ends it.
    void stop();
    // Reads the clock: countdown = 30 - (second of the minute mod 30); codes are asked anew.
    Q_INVOKABLE void tick();

    [[nodiscard]] int countdown() const { return _countdown; }
    [[nodiscard]] const QString &searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    // The account map has no account (not: the search found none).
    [[nodiscard]] bool empty() const { return _source.rowCount() == 0; }
    [[nodiscard]] bool active() const { return _active; }
    void setActive(bool active);

    // The number of visible accounts.
    [[nodiscard]] int getCountList() const { return rowCount(); }
    // The code of a visible row at this moment, for copying.
    [[nodiscard]] QString codeAt(int row) const;

signals:
    void countdownChanged();
    void searchTextChanged();
    void emptyChanged();
    void activeChanged();

protected:
    // The issuer in lower case holds the search text in lower case. Not Qt's case folding: the
    // two differ on letters such as the Greek final sigma and the Turkish dotted capital I.
    [[nodiscard]] bool filterAcceptsRow(int sourceRow,
                                        const QModelIndex &sourceParent) const override;

private:
    void updateEmpty();

    AccountListModel _source;
    const Clock &_clock;
    bool _started = false;
    QTimer _timer;
    int _countdown = kBeforeFirstTick;
    // The 30-second step whose codes the view has.
    qint64 _codeStep = -1;
    QString _searchText;
    // What emptyChanged last told.
    bool _empty = true;
    bool _active = true;
};

} // namespace tarnel
