#include "home_list_model.h"

#include "models/ext_authdata.h"
#include "modules/codes/totp.h"
#include "platform/clock.h"
#include "store/document_store.h"

#include <QDateTime>

namespace tarnel {

HomeListModel::HomeListModel(AuthDataSingleton &accounts, DocumentStore &store,
                             ExtAuthData &records, const Clock &clock, QObject *parent)
    : QAbstractListModel(parent), _accounts(accounts), _store(store), _records(records),
      _clock(clock)
{
    _timer.setInterval(1000);
    connect(&_timer, &QTimer::timeout, this, &HomeListModel::tick);
    connect(&_accounts, &AuthDataSingleton::inserted, this, &HomeListModel::onInserted);
    connect(&_accounts, &AuthDataSingleton::removed, this, &HomeListModel::onRemoved);
    connect(&_accounts, &AuthDataSingleton::cleared, this, &HomeListModel::onRemoved);
    getCountList();
}

HomeListModel::~HomeListModel() = default;

void HomeListModel::start()
{
    _watch = _store.watch();
    connect(_watch.get(), &DocumentWatch::document, this, &HomeListModel::onDocument);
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
    } else if (_watch) {
        tick();
        _timer.start();
    }
    emit activeChanged();
}

void HomeListModel::stop()
{
    _watch.reset();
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
    if (step != _codeStep && !_visible.empty())
        emit dataChanged(index(0), index(static_cast<int>(_visible.size()) - 1), {CodeRole});
    _codeStep = step;
}

int HomeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_visible.size());
}

QVariant HomeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AuthData &record = *_visible[static_cast<std::size_t>(index.row())];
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

QHash<int, QByteArray> HomeListModel::roleNames() const
{
    return {{IdRole, "accountId"},
            {IssuerRole, "issuer"},
            {AccountRole, "account"},
            {CodeRole, "code"}};
}

void HomeListModel::setSearchText(const QString &text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    emit searchTextChanged();
    getCountList();
}

bool HomeListModel::matches(const AuthData &record) const
{
    if (_searchText.isEmpty())
        return true;
    // An account without an issuer is found by no search.
    return record.issuer && record.issuer->toLower().contains(_searchText.toLower());
}

int HomeListModel::getCountList()
{
    beginResetModel();
    _visible.clear();
    for (const auto &record : _accounts.authDataMap()) {
        if (matches(*record))
            _visible.push_back(record);
    }
    endResetModel();
    return static_cast<int>(_visible.size());
}

QString HomeListModel::codeAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return QStringLiteral("000000");
    const AuthData &record = *_visible[static_cast<std::size_t>(row)];
    auto source = _codeSources.find(&record);
    if (source == _codeSources.end())
        source =
            _codeSources.emplace(&record, totp::CodeSource(record.title.value_or(QString()))).first;
    return source->second.codeAt(_clock.nowMicros());
}

bool HomeListModel::remove(const QString &id)
{
    const auto found = std::find_if(_accounts.authDataMap().begin(), _accounts.authDataMap().end(),
                                    [&id](const auto &record) { return record->id == id; });
    if (found == _accounts.authDataMap().end())
        return false;
    _records.remove(**found);
    return _accounts.remove(id);
}

void HomeListModel::onDocument(const nlohmann::ordered_json &document)
{
    if (auto record = _records.readBack(document))
        _accounts.insert(std::move(*record));
}

void HomeListModel::onInserted(qsizetype index)
{
    const auto &record = _accounts.authDataMap()[static_cast<std::size_t>(index)];
    if (_accounts.authDataMap().size() == 1)
        emit emptyChanged();
    if (!matches(*record))
        return;
    const int row = static_cast<int>(_visible.size());
    beginInsertRows({}, row, row);
    _visible.push_back(record);
    endInsertRows();
}

void HomeListModel::onRemoved()
{
    _codeSources.clear();
    getCountList();
    if (_accounts.authDataMap().empty())
        emit emptyChanged();
}

} // namespace tarnel
