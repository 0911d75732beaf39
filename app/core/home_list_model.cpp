#include "home_list_model.h"

#include "account_name.h"
#include "clock.h"

#include <QDateTime>

namespace tarnel {

HomeListModel::HomeListModel(AccountMap &accounts, const Clock &clock, QObject *parent)
    : QSortFilterProxyModel(parent), _source(accounts, clock), _clock(clock),
      _empty(_source.rowCount() == 0)
{
    setSourceModel(&_source);
    _timer.setInterval(1000);
    connect(&_timer, &QTimer::timeout, this, &HomeListModel::tick);
    connect(&_source, &QAbstractItemModel::rowsInserted, this, &HomeListModel::updateEmpty);
    connect(&_source, &QAbstractItemModel::rowsRemoved, this, &HomeListModel::updateEmpty);
    connect(&_source, &QAbstractItemModel::modelReset, this, &HomeListModel::updateEmpty);
}

HomeListModel::~HomeListModel() = default;

void HomeListModel::start()
{
    _started = true;
    if (_active)
        _timer.start();
}

void HomeListModel::setActive(bool active)
{
    if (active == _active)
        return;
    _active = active;
    if (!active) {
        _timer.stop();
    } else if (_started) {
        tick();
        _timer.start();
    }
    emit activeChanged();
}

void HomeListModel::stop()
{
    _started = false;
    _timer.stop();
}

void HomeListModel::tick()
{
    const int second =
        QDateTime::fromMSecsSinceEpoch(_clock.nowMicros() / 1000, Qt::LocalTime).time().second();
    const int countdown = 30 - second % 30;
    if (countdown != _countdown) {
        _countdown = countdown;
        emit countdownChanged();
    }
    // Codes change only with the 30-second step (forwards or, with the clock set back,
    // backwards); asking the view to redraw them in between would cost every tick for nothing.
    const qint64 step = _clock.nowMicros() / 1000 / 1000 / 30;
    if (step != _codeStep)
        _source.refreshCodes();
    _codeStep = step;
}

void HomeListModel::setSearchText(const QString &text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    invalidateFilter();
    emit searchTextChanged();
}

bool HomeListModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (_searchText.isEmpty())
        return true;
    // An account without an issuer is found by no search: its issuer reads as the empty text.
    const QString issuer = _source.index(sourceRow, 0, sourceParent).data(IssuerRole).toString();
    // The issuer as drawn: a pasted mark no card shows finds what the same text without it does.
    return issuer.toLower().contains(oneLineName(_searchText).toLower());
}

QString HomeListModel::codeAt(int row) const
{
    // A row that is not shown maps to no source row, whose code is "000000".
    return _source.codeAt(mapToSource(index(row, 0)).row());
}

void HomeListModel::updateEmpty()
{
    if (empty() == _empty)
        return;
    _empty = empty();
    emit emptyChanged();
}

} // namespace tarnel
