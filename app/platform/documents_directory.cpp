#include "documents_directory.h"

#include "private_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace tarnel {

FixedDocumentsDirectory::FixedDocumentsDirectory(const QString &path)
    : _path(QDir::cleanPath(QDir(path).absolutePath()))
{
    makePrivateFolder(_path);
}

QString FixedDocumentsDirectory::path() const
{
    return _path;
}

QString defaultDocumentsPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + QStringLiteral("/tarnel-auth");
}

} // namespace tarnel
