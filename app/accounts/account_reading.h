#pragma once

#include "account_record.h"
#include "document_reading.h"

#include <QObject>
#include <QStringList>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace tarnel {

class AccountMap;
class AccountStore;
class DocumentStore;

// The first reading of the account folder into the account map, without holding up the UI
// thread: a screenful of accounts is opened and listed in one turn of the event loop, the rest
// are read and opened on a thread of their own and listed in runs, a run per later turn, all in
// the folder's order. A cleared map (a lock, or every account deleted) ends it at once; what it
// had opened but not listed is wiped.
class AccountReading : public QObject
{
    Q_OBJECT

public:
    // More than the tallest window shows at once.
    static constexpr std::size_t kFirstRun = 24;
    // The most that one later turn lists, so that no frame waits long for it.
    static constexpr std::size_t kRun = 500;

    // Starts in the next turn of the event loop, after the caller has connected. The PIN is
    // copied: the map's owner may forget its own while the reading ends. Without a PIN nothing
    // is read.
    AccountReading(const DocumentStore &documents, const AccountStore &store, AccountMap &accounts,
                   const QString &pin, qint64 nowMicros, QObject *parent = nullptr);
    ~AccountReading() override;
    AccountReading(const AccountReading &) = delete;
    AccountReading &operator=(const AccountReading &) = delete;
    AccountReading(AccountReading &&) = delete;
    AccountReading &operator=(AccountReading &&) = delete;

    [[nodiscard]] bool running() const { return !_finished; }
    // Reads and lists the rest here and now, for a caller that needs every account (an export,
    // a check for accounts stored already).
    void completeNow();

signals:
    // Said once: every account read is listed. The paths are the folder's entries that could
    // not be read (as DocumentStore::ReadAll::unreadable); none when the reading was cut short.
    void finished(const QStringList &unreadable);

private:
    void start();
    // On the reading's own thread.
    void readRest(const std::stop_token &stop);
    // Lists the next run of what the thread opened.
    void listReady();
    void cutShort();
    void finish(const QStringList &unreadable);
    void wipeReady();

    const DocumentStore &_documents;
    const AccountStore &_store;
    AccountMap &_accounts;
    QString _pin;
    const qint64 _nowMicros;
    std::optional<DocumentReading> _folder;
    bool _finished = false;

    // Shared with the thread.
    std::mutex _mutex;
    std::deque<AccountRecord> _ready;
    bool _listingPosted = false;
    bool _readThrough = false;
    QStringList _unreadable;

    // Last: it ends before anything it uses.
    std::jthread _thread;
};

} // namespace tarnel
