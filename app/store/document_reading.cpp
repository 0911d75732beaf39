#include "document_reading.h"

#include "regular_file.h"
#include "stored_json.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace tarnel {

DocumentReading::DocumentReading(QString folderPath) : _folderPath(std::move(folderPath))
{
    const QByteArray path = QFile::encodeName(_folderPath);
    const int folderFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        if (errno != ENOENT)
            _unreadable.append(_folderPath);
        return;
    }
    // fdopendir owns the descriptor from here on.
    _folder.reset(::fdopendir(folderFd));
    if (!_folder) {
        ::close(folderFd);
        _unreadable.append(_folderPath);
    }
}

std::optional<std::pair<QString, DocumentReading::Json>> DocumentReading::next()
{
    while (_folder) {
        errno = 0;
        const dirent *const entry = ::readdir(_folder.get());
        if (entry == nullptr) {
            if (errno != 0)
                _unreadable.append(_folderPath);
            end();
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const FileRead file =
            readRegularFileAt(::dirfd(_folder.get()), entry->d_name, kMaxDocumentBytes);
        // Gone since the listing: nothing was lost.
        if (file.status == FileRead::Status::Missing)
            continue;
        if (!file.read()) {
            _unreadable.append(_folderPath + u'/' + QFile::decodeName(entry->d_name));
            continue;
        }
        Json parsed = parseStoredJson(file.bytes);
        if (parsed.is_object())
            return std::pair{QFile::decodeName(entry->d_name), std::move(parsed)};
    }
    return std::nullopt;
}

QStringList DocumentReading::unreadable() const
{
    QStringList sorted = _unreadable;
    sorted.sort();
    return sorted;
}

} // namespace tarnel
