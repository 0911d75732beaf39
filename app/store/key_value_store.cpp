#include "key_value_store.h"

#include "documents_folder.h"
#include "stored_json.h"

#include <QFile>
#include <QTimer>

namespace tarnel {

KeyValueStore::KeyValueStore(const DocumentsFolder &folder, QString fileName, QObject *parent)
    : QObject(parent), _folder(folder), _fileName(std::move(fileName))
{
    QTimer::singleShot(0, this, &KeyValueStore::load);
}

QString KeyValueStore::filePath() const
{
    return _folder.path() + u'/' + _fileName;
}

void KeyValueStore::load()
{
    bool ok = true;
    QFile file(filePath());
    if (!file.exists()) {
        _fileUsable = _folder.replace(filePath(), QByteArrayLiteral("{}"));
        ok = _fileUsable;
    } else if (!file.open(QIODevice::ReadOnly)) {
        ok = false;
    } else {
        const QByteArray content = file.readAll();
        _fileUsable = file.error() == QFileDevice::NoError;
        ok = _fileUsable;
        if (_fileUsable && content.isEmpty()) {
            _fileUsable = _folder.replace(filePath(), QByteArrayLiteral("{}"));
        } else if (_fileUsable) {
            // Unreadable content is left as it is until the next write replaces it.
            auto parsed = parseStoredJson(content);
            if (parsed.is_discarded())
                ok = false;
            else if (parsed.is_object())
                _map = std::move(parsed);
        }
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
    if (!_fileUsable)
        return;
    const std::string text = _map.dump();
    _queue.emplace_back(text.data(), static_cast<qsizetype>(text.size()));
    if (_queue.size() == 1)
        QTimer::singleShot(0, this, &KeyValueStore::writeNext);
}

void KeyValueStore::writeNext()
{
    if (_queue.empty())
        return;
    const bool ok = _folder.replace(filePath(), _queue.front());
    _queue.erase(_queue.begin());
    emit written(ok);
    if (!_queue.empty())
        QTimer::singleShot(0, this, &KeyValueStore::writeNext);
    else
        emit idle();
}

} // namespace tarnel
