#include "account_map.h"

#include "wipe.h"

#include <QSet>
#include <algorithm>

namespace tarnel {

namespace {

// A listed record: whoever lets it go last (the map at a lock, or a view still showing it)
// wipes its secret, so a locked program does not keep it in freed memory.
struct HeldRecord : AccountRecord
{
    explicit HeldRecord(AccountRecord &&record) : AccountRecord(std::move(record)) {}
    ~HeldRecord()
    {
        if (secret)
            wipe(*secret);
    }
    HeldRecord(const HeldRecord &) = delete;
    HeldRecord(HeldRecord &&) = delete;
    HeldRecord &operator=(const HeldRecord &) = delete;
    HeldRecord &operator=(HeldRecord &&) = delete;
};

} // namespace

bool AccountMap::insert(AccountRecord record)
{
    std::vector<AccountRecord> one;
    one.push_back(std::move(record));
    return insertAll(std::move(one)) == 1;
}

std::size_t AccountMap::insertAll(std::vector<AccountRecord> records)
{
    std::vector<Record> added;
    added.reserve(records.size());
    QSet<QString> ids;
    for (AccountRecord &record : records) {
        if (!record.id || _index.contains(*record.id) || ids.contains(*record.id)) {
            if (record.secret)
                wipe(*record.secret);
            continue;
        }
        ids.insert(*record.id);
        added.push_back(std::make_shared<HeldRecord>(std::move(record)));
    }
    if (added.empty())
        return 0;
    const auto first = static_cast<qsizetype>(_records.size());
    const auto last = first + static_cast<qsizetype>(added.size()) - 1;
    emit aboutToInsert(first, last);
    _records.reserve(_records.size() + added.size());
    for (Record &shared : added) {
        _index.insert(*shared->id, shared);
        _records.push_back(std::move(shared));
    }
    emit inserted(first, last);
    return added.size();
}

bool AccountMap::remove(const QString &id)
{
    const Record record = _index.value(id);
    if (!record)
        return false;
    const auto at = std::find(_records.begin(), _records.end(), record);
    const auto index = static_cast<qsizetype>(at - _records.begin());
    emit aboutToRemove(index);
    _index.remove(id);
    _records.erase(at);
    emit removed(index);
    return true;
}

void AccountMap::clear()
{
    emit aboutToClear();
    _records.clear();
    _index.clear();
    emit cleared();
}

} // namespace tarnel
