#include "document_store.h"

#include "documents_folder.h"
#include "private_folder.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <memory>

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
        QByteArray bytes = bytesOf(document);
        // A file over the reading bound would never be read: the account would silently vanish.
        if (!isValidId(id) || bytes.size() > kMaxDocumentBytes)
            break;
        files.emplace_back(_folder.path() + documentPath(id), std::move(bytes));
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

DocumentReading DocumentStore::reading() const
{
    return DocumentReading(folderPath());
}

DocumentStore::Listing DocumentStore::readDocuments() const
{
    Listing listing;
    DocumentReading folder = reading();
    while (auto document = folder.next())
        listing.documents.push_back(std::move(*document));
    listing.unreadable = folder.unreadable();
    return listing;
}

DocumentStore::ReadAll DocumentStore::readAll()
{
    makePrivateFolder(folderPath());
    Listing listing = readDocuments();
    ReadAll result{.documents = std::nullopt, .unreadable = std::move(listing.unreadable)};
    if (listing.documents.empty())
        return result;
    Json all = Json::object();
    for (auto &[name, document] : listing.documents)
        all[documentPath(name).toStdString()] = std::move(document);
    result.documents = std::move(all);
    return result;
}

std::unique_ptr<DocumentWatch> DocumentStore::watchWrites()
{
    auto watch = std::make_unique<DocumentWatch>();
    connect(this, &DocumentStore::documentWritten, watch.get(), &DocumentWatch::document,
            Qt::QueuedConnection);
    return watch;
}

std::unique_ptr<DocumentWatch> DocumentStore::watch()
{
    auto watch = watchWrites();
    QTimer::singleShot(0, watch.get(), [this, target = watch.get()] {
        const Listing listing = readDocuments();
        for (const auto &[name, document] : listing.documents)
            emit target->document(document);
        if (!listing.unreadable.isEmpty())
            emit target->unreadable(listing.unreadable);
    });
    return watch;
}

QStringList DocumentStore::unreadableEntries() const
{
    return readDocuments().unreadable;
}

} // namespace tarnel
