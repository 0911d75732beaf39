#include "account_map.h"

#include "wipe.h"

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
    if (!record.id || _index.contains(*record.id))
        return false;
    const auto index = static_cast<qsizetype>(_records.size());
    emit aboutToInsert(index);
    Record shared = std::make_shared<HeldRecord>(std::move(record));
    _index.insert(*shared->id, shared);
    _records.push_back(std::move(shared));
    emit inserted(index);
    return true;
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
