#include "document_store.h"

#include "documents_folder.h"
#include "private_folder.h"
#include "regular_file.h"
#include "stored_json.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>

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

DocumentStore::Listing DocumentStore::readDocuments() const
{
    Listing listing;
    const QString folderName = folderPath();
    const QByteArray path = QFile::encodeName(folderName);
    const int folderFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        if (errno != ENOENT)
            listing.unreadable.append(folderName);
        return listing;
    }
    // fdopendir owns the descriptor from here on.
    const std::unique_ptr<DIR, int (*)(DIR *)> folder(::fdopendir(folderFd), &::closedir);
    if (!folder) {
        ::close(folderFd);
        listing.unreadable.append(folderName);
        return listing;
    }
    // Unsorted: the order in which the file system lists them.
    for (;;) {
        errno = 0;
        const dirent *const entry = ::readdir(folder.get());
        if (entry == nullptr) {
            if (errno != 0)
                listing.unreadable.append(folderName);
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const FileRead file = readRegularFileAt(folderFd, entry->d_name, kMaxDocumentBytes);
        // Gone since the listing: nothing was lost.
        if (file.status == FileRead::Status::Missing)
            continue;
        if (!file.read()) {
            listing.unreadable.append(folderName + u'/' + QFile::decodeName(entry->d_name));
            continue;
        }
        auto parsed = parseStoredJson(file.bytes);
        if (parsed.is_object())
            listing.documents.emplace_back(QFile::decodeName(entry->d_name), std::move(parsed));
    }
    // Named to the user, so in an order that does not change between readings.
    listing.unreadable.sort();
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

std::unique_ptr<DocumentWatch> DocumentStore::watch()
{
    auto watch = std::make_unique<DocumentWatch>();
    connect(this, &DocumentStore::documentWritten, watch.get(), &DocumentWatch::document,
            Qt::QueuedConnection);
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
