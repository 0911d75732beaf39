#include "document_store.h"

#include "documents_folder.h"
#include "stored_json.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace tarnel {

namespace {

QByteArray bytesOf(const nlohmann::ordered_json &document)
{
    const std::string text = document.dump();
    return {text.data(), static_cast<qsizetype>(text.size())};
}

} // namespace

DocumentStore::DocumentStore(const DocumentsFolder &folder, QObject *parent)
    : QObject(parent), _folder(folder)
{}

bool DocumentStore::isValidId(QStringView id)
{
    return !id.isEmpty() && id != u"." && id != u".." && !id.contains(u'/') &&
           !id.contains(u'\\') && !id.contains(QChar(u'\0'));
}

QString DocumentStore::folderPath() const
{
    return _folder.path() + u'/' + QLatin1String(kFolderName);
}

QString DocumentStore::documentPath(const QString &id)
{
    return u'/' + QLatin1String(kFolderName) + u'/' + id;
}

bool DocumentStore::write(const QString &id, const Json &document)
{
    return writeAll({{id, document}}) == 1;
}

std::size_t DocumentStore::writeAll(const std::vector<std::pair<QString, Json>> &documents)
{
    std::vector<std::pair<QString, QByteArray>> files;
    files.reserve(documents.size());
    for (const auto &[id, document] : documents) {
        if (!isValidId(id))
            break;
        files.emplace_back(_folder.path() + documentPath(id), bytesOf(document));
    }
    const std::size_t written = _folder.replaceAll(files);
    for (std::size_t i = 0; i < written; ++i)
        emit documentWritten(documents[i].second);
    return written;
}

bool DocumentStore::remove(const QString &id)
{
    if (!isValidId(id))
        return false;
    QFile file(_folder.path() + documentPath(id));
    return !file.exists() || file.remove();
}

bool DocumentStore::removeAll()
{
    QDir folder(folderPath());
    return !folder.exists() || folder.removeRecursively();
}

std::vector<std::pair<QString, DocumentStore::Json>> DocumentStore::readDocuments()
{
    QDir folder(folderPath());
    if (!folder.exists())
        QDir().mkpath(folderPath());
    std::vector<std::pair<QString, Json>> documents;
    // Unsorted: the order in which the file system lists them.
    const QStringList names = folder.entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        auto parsed = parseStoredJson(bytes);
        if (parsed.is_object())
            documents.emplace_back(name, std::move(parsed));
    }
    return documents;
}

std::optional<DocumentStore::Json> DocumentStore::readAll()
{
    auto documents = readDocuments();
    if (documents.empty())
        return std::nullopt;
    Json all = Json::object();
    for (auto &[name, document] : documents)
        all[documentPath(name).toStdString()] = std::move(document);
    return all;
}

std::unique_ptr<DocumentWatch> DocumentStore::watch()
{
    auto watch = std::make_unique<DocumentWatch>();
    connect(this, &DocumentStore::documentWritten, watch.get(), &DocumentWatch::document,
            Qt::QueuedConnection);
    QTimer::singleShot(0, watch.get(), [this, target = watch.get()] {
        if (!QDir(folderPath()).exists())
            return;
        for (const auto &[name, document] : readDocuments())
            emit target->document(document);
    });
    return watch;
}

} // namespace tarnel
