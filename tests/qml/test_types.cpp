#include "test_types.h"

#include "crypto_qml.h"
#include "my_local_storage_qml.h"
#include "password_singleton_qml.h"

#include <QQmlEngine>

void registerTestTypes()
{
    static const bool registered = [] {
        qmlRegisterTypesAndRevisions<tarnel::CryptoQml, tarnel::MyLocalStorageQml,
                                     tarnel::PasswordSingletonQml>("TestSupport", 1);
        return true;
    }();
    Q_UNUSED(registered)
}
