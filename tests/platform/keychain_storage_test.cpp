/*
 * Stores a PIN in the system keyring and reads it back, also through a second storage object. The
 * storage answers through callbacks, which the helpers turn into plain return values by running
 * the event loop until they fire.
 */
#include "keychain_storage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

using namespace tarnel;

namespace {

struct Outcome
{
    // Starts as Failed, so an answer that does not come in time cannot pass for a success.
    StorageStatus status = StorageStatus::Failed;
    QString value;
    bool ended = false;
};

// Taken by reference because the callback sets the flag while this loop runs; a copy would stay
// false until the deadline.
bool waitUntil(const bool &ended)
{
    const QDeadlineTimer deadline(10000);
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ended;
}

Outcome readEntry(KeychainStorage &storage, const QString &name)
{
    Outcome outcome;
    storage.read(name, [&](StorageStatus status, const QString &value) {
        outcome = {status, value, true};
    });
    EXPECT_TRUE(waitUntil(outcome.ended));
    return outcome;
}

StorageStatus writeEntry(KeychainStorage &storage, const QString &name, const QString &value)
{
    Outcome outcome;
    storage.write(name, value, [&](StorageStatus status) { outcome = {status, {}, true}; });
    EXPECT_TRUE(waitUntil(outcome.ended));
    return outcome.status;
}

} // namespace

// Runs against the real Secret Service of a private session bus (see private_session.sh).
TEST(KeychainStorage, RoundTripsThroughTheSystemKeyring)
{
    KeychainStorage storage(QStringLiteral("Tarnel Auth test"));
    const QString name = QStringLiteral("tarnel-auth-default");
    // Needs a keyring without this entry, so a second run against the same keyring would fail
    // here.
    EXPECT_EQ(readEntry(storage, name).status, StorageStatus::Absent);

    ASSERT_EQ(writeEntry(storage, name, QStringLiteral("1234")), StorageStatus::Ok);
    Outcome read = readEntry(storage, name);
    EXPECT_EQ(read.status, StorageStatus::Ok);
    EXPECT_EQ(read.value, QStringLiteral("1234"));

    // A new registration replaces the stored PIN; another program's instance sees it.
    ASSERT_EQ(writeEntry(storage, name, QStringLiteral("5678 ü")), StorageStatus::Ok);
    KeychainStorage other(QStringLiteral("Tarnel Auth test"));
    read = readEntry(other, name);
    EXPECT_EQ(read.value, QStringLiteral("5678 ü"));
}
