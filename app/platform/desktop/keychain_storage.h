#pragma once

#include "secure_storage.h"

#include <QObject>

namespace tarnel {

// Secure storage on the system keychain (Secret Service on Linux, Keychain on macOS).
class KeychainStorage final : public QObject, public SecureStorage
{
    Q_OBJECT

public:
    explicit KeychainStorage(QString service, QObject *parent = nullptr);

    void read(const QString &name, std::function<void(StorageStatus, QString)> done) override;
    void write(const QString &name, const QString &value,
               std::function<void(StorageStatus)> done) override;

private:
    QString _service;
};

} // namespace tarnel
