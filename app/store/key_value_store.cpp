#include "key_value_store.h"

#include "documents_folder.h"
#include "regular_file.h"
#include "stored_json.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace tarnel {

KeyValueStore::KeyValueStore(const DocumentsFolder &folder, QString fileName, QObject *parent)
    : QObject(parent), _folder(folder), _fileName(std::move(fileName))
{
    _retry.setSingleShot(true);
    connect(&_retry, &QTimer::timeout, this, &KeyValueStore::enqueueWrite);
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &KeyValueStore::flush);
    QTimer::singleShot(0, this, &KeyValueStore::load);
}

// dump() throws only for text that is not UTF-8, and every value came from QString or the parser.
KeyValueStore::~KeyValueStore() // NOLINT(bugprone-exception-escape)
{
    flush();
}

QString KeyValueStore::filePath() const
{
    return _folder.path() + u'/' + _fileName;
}

void KeyValueStore::load()
{
    bool ok = true;
    bool writeEmpty = false;
    const FileRead file = readRegularFile(filePath(), kMaxSettingsBytes);
    // A missing file and an empty one both get "{}"; only a file that was read is known empty.
    if (file.status == FileRead::Status::Missing) { // NOLINT(bugprone-branch-clone)
        writeEmpty = true;
    } else if (!file.read()) {
        // Not a regular file of sane size, or unreadable: it may be the user's (a link into
        // their dotfiles, say), so the next write moves it aside before it writes a new one.
        ok = false;
        _pathUnreadable = true;
        _moveAside = true;
    } else if (file.bytes.isEmpty()) {
        writeEmpty = true;
    } else {
        // Unreadable content is left as it is until the next write replaces it.
        auto parsed = parseStoredJson(file.bytes);
        if (parsed.is_discarded())
            ok = false;
        else if (parsed.is_object())
            _map = std::move(parsed);
    }
    if (writeEmpty) {
        ok = _folder.replace(filePath(), QByteArrayLiteral("{}"));
        if (!ok)
            scheduleRetry();
    }

    // Changes made while loading go on top of what the file held, and are written.
    const bool changedEarly = !_beforeReady.empty();
    for (const Change &early : _beforeReady)
        apply(early);
    _beforeReady.clear();
    _ready = true;
    if (changedEarly)
        enqueueWrite();
    emit ready(ok);
    emit changed();
}

std::optional<KeyValueStore::Json> KeyValueStore::read(const std::string &key) const
{
    const auto found = _map.find(key);
    if (found == _map.end())
        return std::nullopt;
    return *found;
}

void KeyValueStore::write(const std::string &key, Json value)
{
    change(std::pair{key, std::move(value)});
}

void KeyValueStore::clear()
{
    change(Clear{});
}

void KeyValueStore::apply(const Change &change)
{
    if (const auto *entry = std::get_if<std::pair<std::string, Json>>(&change))
        _map[entry->first] = entry->second;
    else
        _map = Json::object();
}

void KeyValueStore::change(Change change)
{
    apply(change);
    emit changed();
    if (!_ready) {
        _beforeReady.push_back(std::move(change));
        return;
    }
    enqueueWrite();
}

void KeyValueStore::enqueueWrite()
{
    if (!_ready)
        return;
    // The newest map carries every change, a failed one's included.
    _retry.stop();
    const std::string text = _map.dump();
    _queue.emplace_back(text.data(), static_cast<qsizetype>(text.size()));
    if (_queue.size() == 1)
        QTimer::singleShot(0, this, &KeyValueStore::writeNext);
}

void KeyValueStore::writeNext()
{
    if (_queue.empty())
        return;
    const bool ok = replaceFile(_queue.front());
    _queue.erase(_queue.begin());
    if (ok)
        _retryDelayMs = kFirstRetryMs;
    else if (_queue.empty())
        scheduleRetry();
    emit written(ok);
    if (!_queue.empty())
        QTimer::singleShot(0, this, &KeyValueStore::writeNext);
}

void KeyValueStore::scheduleRetry()
{
    _retry.start(_retryDelayMs);
    _retryDelayMs = std::min(_retryDelayMs * 2, kLastRetryMs);
}

void KeyValueStore::flush()
{
    if (!_ready || (_queue.empty() && !_retry.isActive()))
        return;
    _retry.stop();
    _queue.clear();
    const std::string text = _map.dump();
    (void)replaceFile(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

bool KeyValueStore::replaceFile(const QByteArray &bytes)
{
    if (_moveAside) {
        if (!_folder.moveAside(filePath()))
            return false;
        _moveAside = false;
    }
    return _folder.replace(filePath(), bytes);
}

} // namespace tarnel
