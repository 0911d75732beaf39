#include "account_reading.h"

#include "account_map.h"
#include "account_store.h"
#include "document_store.h"
#include "wipe.h"

#include <QTimer>
#include <system_error>
#include <vector>

namespace tarnel {

namespace {

// What the thread hands over at a time: a lock per record would cost more than opening it.
constexpr std::size_t kHandOver = 64;

void wipeAll(std::vector<AccountRecord> &records)
{
    for (AccountRecord &record : records) {
        if (record.secret)
            wipe(*record.secret);
    }
    records.clear();
}

} // namespace

AccountReading::AccountReading(const DocumentStore &documents, const AccountStore &store,
                               AccountMap &accounts, const QString &pin, qint64 nowMicros,
                               QObject *parent)
    : QObject(parent), _documents(documents), _store(store), _accounts(accounts),
      // A copy of its own, so that wiping it leaves the owner's PIN alone.
      _pin(pin.constData(), pin.size()), _nowMicros(nowMicros)
{
    connect(&_accounts, &AccountMap::aboutToClear, this, &AccountReading::cutShort);
    QTimer::singleShot(0, this, &AccountReading::start);
}

AccountReading::~AccountReading()
{
    if (_thread.joinable()) {
        _thread.request_stop();
        _thread.join();
    }
    wipeReady();
    wipe(_pin);
}

void AccountReading::start()
{
    if (_finished)
        return;
    // Locked: nothing would open, and an empty password would stand for the owner's PIN, which
    // is not to be read from the thread.
    if (_pin.isEmpty()) {
        finish({});
        return;
    }
    _folder.emplace(_documents.reading());
    std::vector<AccountRecord> first;
    while (first.size() < kFirstRun) {
        auto document = _folder->next();
        if (!document)
            break;
        if (auto record = _store.open(document->second, _pin, _nowMicros))
            first.push_back(std::move(*record));
    }
    _accounts.insertAll(std::move(first));
    if (_folder->ended()) {
        finish(_folder->unreadable());
        return;
    }
    try {
        _thread = std::jthread([this](const std::stop_token &stop) { readRest(stop); });
    } catch (const std::system_error &) {
        // No thread to be had: the rest here and now, listed as it would be.
        readRest({});
    }
}

void AccountReading::completeNow()
{
    if (!_finished && !_folder)
        start();
    // Once the thread ends it has handed everything over; the queued runs find nothing left.
    if (_thread.joinable())
        _thread.join();
    while (!_finished)
        listReady();
}

void AccountReading::readRest(const std::stop_token &stop)
{
    std::vector<AccountRecord> opened;
    const auto handOver = [&](bool last) {
        const std::lock_guard lock(_mutex);
        for (AccountRecord &record : opened)
            _ready.push_back(std::move(record));
        opened.clear();
        if (last) {
            _readThrough = true;
            _unreadable = _folder->unreadable();
        }
        if (!_listingPosted) {
            _listingPosted = true;
            QMetaObject::invokeMethod(this, &AccountReading::listReady, Qt::QueuedConnection);
        }
    };
    while (!stop.stop_requested()) {
        auto document = _folder->next();
        if (!document)
            break;
        if (auto record = _store.open(document->second, _pin, _nowMicros))
            opened.push_back(std::move(*record));
        if (opened.size() >= kHandOver)
            handOver(false);
    }
    if (stop.stop_requested()) {
        wipeAll(opened);
        return;
    }
    handOver(true);
}

void AccountReading::listReady()
{
    if (_finished)
        return;
    std::vector<AccountRecord> run;
    bool readThrough = false;
    QStringList unreadable;
    {
        const std::lock_guard lock(_mutex);
        const std::size_t count = std::min(_ready.size(), kRun);
        run.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            run.push_back(std::move(_ready.front()));
            _ready.pop_front();
        }
        if (_ready.empty()) {
            _listingPosted = false;
            readThrough = _readThrough;
            unreadable = _unreadable;
        } else {
            // The rest in a later turn, after a frame may have been drawn.
            QMetaObject::invokeMethod(this, &AccountReading::listReady, Qt::QueuedConnection);
        }
    }
    _accounts.insertAll(std::move(run));
    if (readThrough) {
        if (_thread.joinable())
            _thread.join();
        finish(unreadable);
    }
}

void AccountReading::cutShort()
{
    if (_finished)
        return;
    if (_thread.joinable()) {
        _thread.request_stop();
        _thread.join();
    }
    wipeReady();
    finish({});
}

void AccountReading::finish(const QStringList &unreadable)
{
    _finished = true;
    _folder.reset();
    wipe(_pin);
    emit finished(unreadable);
}

void AccountReading::wipeReady()
{
    const std::lock_guard lock(_mutex);
    for (AccountRecord &record : _ready) {
        if (record.secret)
            wipe(*record.secret);
    }
    _ready.clear();
}

} // namespace tarnel
