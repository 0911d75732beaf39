#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

namespace tarnel {

class DocumentsFolder;

// One JSON object kept in memory and mirrored to a file. Reads never touch the disk; every
// change rewrites the whole file, one write at a time in request order, each with the content
// the map had when it was asked for. Member order and unknown keys are kept.
class KeyValueStore : public QObject
{
    Q_OBJECT

public:
    using Json = nlohmann::ordered_json;

    // Loading starts on the next turn of the event loop.
    KeyValueStore(const DocumentsFolder &folder, QString fileName, QObject *parent = nullptr);
    // Writes what a failed write left out, once more.
    ~KeyValueStore() override; // NOLINT(bugprone-exception-escape): see the definition

    [[nodiscard]] bool isReady() const { return _ready; }
    [[nodiscard]] QString filePath() const;
    // Loading found something at the path that cannot be read as a file (a folder, a FIFO, a
    // link, one over the size bound, one refused): it is moved aside before the first write puts
    // a new file in its place.
    [[nodiscard]] bool pathUnreadable() const { return _pathUnreadable; }

    [[nodiscard]] std::optional<Json> read(const std::string &key) const;
    void write(const std::string &key, Json value);
    void clear();

    // True while file writes are waiting or running.
    [[nodiscard]] bool writing() const { return !_queue.empty(); }
    // True while a failed write waits to be tried again.
    [[nodiscard]] bool retrying() const { return _retry.isActive(); }
    // Writes the map now when a write is waiting or failed; at quit.
    void flush();

signals:
    // Loading ended; false when the file's content was unreadable or the file unusable.
    void ready(bool ok);
    // One file write ended.
    void written(bool ok);
    // The map changed (a write, a clear, or loading).
    void changed();

private:
    struct Clear
    {};
    using Change = std::variant<std::pair<std::string, Json>, Clear>;

    void load();
    void apply(const Change &change);
    void change(Change change);
    void enqueueWrite();
    void writeNext();
    void scheduleRetry();
    // Replaces the file with these bytes, after moving aside what could not be read there.
    bool replaceFile(const QByteArray &bytes);

    // A failed write (disk full, the write lock held elsewhere) is tried again with the next
    // change, after a delay that grows, and at quit.
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 60'000;

    const DocumentsFolder &_folder;
    QString _fileName;
    Json _map = Json::object();
    bool _ready = false;
    bool _pathUnreadable = false;
    bool _moveAside = false;
    QTimer _retry;
    int _retryDelayMs = kFirstRetryMs;
    std::vector<Change> _beforeReady;
    std::vector<QByteArray> _queue;
};

} // namespace tarnel
