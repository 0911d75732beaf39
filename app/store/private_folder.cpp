#include "private_folder.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace {

constexpr mode_t kPrivate = 0700;

bool makeMissing(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {};
    if (::stat(name.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeMissing(parent))
        return false;
    return ::mkdir(name.constData(), kPrivate) == 0 || errno == EEXIST;
}

} // namespace

bool makePrivateFolder(const QString &path)
{
    if (!makeMissing(path))
        return false;
    // Through a symlinked folder this tightens the folder it names, which is ours as well.
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {};
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if ((info.st_mode & 07777) != kPrivate && info.st_uid == ::geteuid())
        ::chmod(name.constData(), kPrivate);
    return true;
}

} // namespace tarnel
