#include "account_map.h"

#include <algorithm>

namespace tarnel {

bool AccountMap::insert(AccountRecord record)
{
    if (!record.id || _index.contains(*record.id))
        return false;
    auto shared = std::make_shared<AccountRecord>(std::move(record));
    _index.insert(*shared->id, shared);
    _records.push_back(std::move(shared));
    emit inserted(static_cast<qsizetype>(_records.size()) - 1);
    return true;
}

bool AccountMap::remove(const QString &id)
{
    const Record record = _index.take(id);
    if (!record)
        return false;
    const auto at = std::find(_records.begin(), _records.end(), record);
    const auto index = static_cast<qsizetype>(at - _records.begin());
    _records.erase(at);
    emit removed(index);
    return true;
}

void AccountMap::clear()
{
    _records.clear();
    _index.clear();
    emit cleared();
}

} // namespace tarnel
