#pragma once

#include "secure_storage.h"

#include <QHash>

namespace tarnel::test {

// An in-memory keychain that answers at once; `failNext` makes the next access fail so.
class FakeSecureStorage final : public SecureStorage
{
public:
    void read(const QString &name, std::function<void(StorageStatus, QString)> done) override
    {
        if (failNext) {
            done(*std::exchange(failNext, std::nullopt), QString());
            return;
        }
        const auto found = entries.constFind(name);
        done(found == entries.cend() ? StorageStatus::Absent : StorageStatus::Ok,
             found == entries.cend() ? QString() : *found);
    }
    void write(const QString &name, const QString &value,
               std::function<void(StorageStatus)> done) override
    {
        if (failNext) {
            done(*std::exchange(failNext, std::nullopt));
            return;
        }
        entries.insert(name, value);
        done(StorageStatus::Ok);
    }

    QHash<QString, QString> entries;
    std::optional<StorageStatus> failNext;
};

} // namespace tarnel::test
