#pragma once

#include "account_record.h"

#include <QHash>
#include <QObject>
#include <memory>
#include <vector>

namespace tarnel {

// The accounts the home screen lists: an insertion-ordered map from id to record. Records are
// shared, so a filtered view holds the same objects.
class AccountMap : public QObject
{
    Q_OBJECT

public:
    using Record = std::shared_ptr<AccountRecord>;

    using QObject::QObject;

    // Adds a record with an id not yet here; an existing entry is never replaced.
    bool insert(AccountRecord record);
    // Adds those of the records, in their order, whose ids are neither here nor earlier in the
    // list, as one change; the others' secrets are wiped. Returns how many were added.
    std::size_t insertAll(std::vector<AccountRecord> records);
    bool remove(const QString &id);
    void clear();

    [[nodiscard]] bool contains(const QString &id) const { return _index.contains(id); }
    [[nodiscard]] const std::vector<Record> &records() const { return _records; }

signals:
    // Each change is told before and after, so a view of the map can follow it row by row;
    // added records come as one run of rows, first to last.
    void aboutToInsert(qsizetype first, qsizetype last);
    void inserted(qsizetype first, qsizetype last);
    void aboutToRemove(qsizetype index);
    void removed(qsizetype index);
    void aboutToClear();
    void cleared();

private:
    std::vector<Record> _records;
    QHash<QString, Record> _index;
};

} // namespace tarnel
