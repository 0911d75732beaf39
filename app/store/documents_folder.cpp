#include "documents_folder.h"

#include "file_lock.h"
#include "private_file.h"
#include "private_folder.h"
#include "regular_file.h"
#include "whole_write.h"
#include "write_target.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace {

#ifdef __linux__
constexpr bool kHasSyncfs = true;
int syncFileSystem(int fd)
{
    return ::syncfs(fd);
}
#else
constexpr bool kHasSyncfs = false;
int syncFileSystem(int)
{
    return -1;
}
#endif

// Renames without replacing what may stand at `to`; errno says why not (EEXIST when it does).
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
#ifdef __linux__
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
#else
    struct stat existing
    {};
    if (::lstat(to.constData(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
#endif
}

bool syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A hidden name that removeLeftovers() knows by its prefix.
QString temporaryPattern(const QString &folder)
{
    return folder + u'/' + QLatin1String(DocumentsFolder::kTemporaryPrefix) +
           QStringLiteral("XXXXXX");
}

// A written temporary file bound for its target, removed unless it was renamed into place.
class TemporaryFile
{
public:
    TemporaryFile(const QString &folder, QString target, const QByteArray &bytes, bool flush)
        : _target(std::move(target))
    {
        QByteArray pattern = QFile::encodeName(temporaryPattern(folder));
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return;
        _name = pattern;
        bool ok = ::fchmod(fd, 0600) == 0 && writeWhole(fd, bytes);
        if (ok && flush)
            ok = ::fsync(fd) == 0;
        if (::close(fd) != 0)
            ok = false;
        _written = ok;
    }
    // A file that someone else wrote; `written` when it was flushed whole.
    TemporaryFile(QByteArray name, QString target, bool written)
        : _name(std::move(name)), _target(std::move(target)), _written(written)
    {}
    ~TemporaryFile()
    {
        if (!_name.isEmpty())
            ::unlink(_name.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    TemporaryFile(TemporaryFile &&other) noexcept
        : _name(std::exchange(other._name, {})), _target(std::move(other._target)),
          _written(other._written)
    {}
    TemporaryFile &operator=(TemporaryFile &&) = delete;

    [[nodiscard]] bool written() const { return _written; }
    [[nodiscard]] const QString &target() const { return _target; }

    bool renameOverTarget()
    {
        if (!_written || ::rename(_name.constData(), QFile::encodeName(_target).constData()) != 0)
            return false;
        _name.clear();
        return true;
    }

private:
    QByteArray _name;
    QString _target;
    bool _written = false;
};

// Renames flushed files over their targets in order, stopping at the first failure, then
// flushes the folders that changed so that the renames last. Returns how many were moved.
std::size_t moveIntoPlace(std::vector<TemporaryFile> &files)
{
    std::size_t moved = 0;
    QString lastFolder;
    for (; moved < files.size(); ++moved) {
        if (!files[moved].renameOverTarget())
            break;
        const QString folder = QFileInfo(files[moved].target()).absolutePath();
        if (folder != lastFolder && !lastFolder.isEmpty())
            syncFolder(lastFolder);
        lastFolder = folder;
    }
    if (!lastFolder.isEmpty())
        syncFolder(lastFolder);
    return moved;
}

} // namespace

DocumentsFolder::DocumentsFolder(QString path) : _path(std::move(path))
{
    makePrivateFolder(_path);
}

bool DocumentsFolder::replace(const QString &target, const QByteArray &bytes) const
{
    return replaceAll({{target, bytes}}) == 1;
}

std::size_t
DocumentsFolder::replaceAll(const std::vector<std::pair<QString, QByteArray>> &files) const
{
    if (files.empty())
        return 0;
    const FileLock lock(lockPath());
    if (!lock.held())
        return 0;

    // One flush of the file system for all files costs what a single file's flush does.
    const bool flushEach = files.size() == 1 || !kHasSyncfs;
    std::vector<TemporaryFile> written;
    written.reserve(files.size());
    for (const auto &[target, bytes] : files) {
        if (!makePrivateFolder(QFileInfo(target).absolutePath()))
            break;
        TemporaryFile file(_path, target, bytes, flushEach);
        if (!file.written())
            break;
        written.push_back(std::move(file));
    }
    if (!flushEach && !written.empty()) {
        const int fd =
            ::open(QFile::encodeName(_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = fd >= 0 && syncFileSystem(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            return 0;
    }
    return moveIntoPlace(written);
}

bool DocumentsFolder::replaceElsewhere(const QString &target, const QByteArray &bytes) const
{
    const FileLock lock(lockPath());
    return lock.held() && writePrivateFile(target, bytes);
}

bool DocumentsFolder::moveAside(const QString &target) const
{
    const FileLock lock(lockPath());
    if (!lock.held())
        return false;
    const QByteArray from = QFile::encodeName(target);
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
    const QString aside = target + QStringLiteral(".unreadable-") + stamp;
    // Never over an earlier one moved aside in the same second.
    constexpr int kTries = 100;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const QString name = attempt == 1 ? aside : aside + u'-' + QString::number(attempt);
        if (renameNoReplace(from, QFile::encodeName(name)))
            return syncFolder(QFileInfo(target).absolutePath());
        if (errno == ENOENT)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

QString DocumentsFolder::temporaryTemplate() const
{
    return temporaryPattern(_path);
}

bool DocumentsFolder::replaceWith(const QString &target, QTemporaryFile &written) const
{
    const WriteTarget where = writeTargetOf(target);
    if (where.kind == WriteTarget::Kind::ThroughLink) {
        // What the link leads to may lie on another file system than the download: copied
        // whole through a temporary file beside it, and the download removed.
        const bool flushed = written.flush();
        written.close();
        const FileRead bytes = readRegularFile(written.fileName(), kMaxBackupBytes);
        const bool replaced = flushed && bytes.read() && writePrivateFile(where.path, bytes.bytes);
        written.remove();
        return replaced;
    }
    if (where.kind != WriteTarget::Kind::Direct)
        return false;
    const bool flushed = written.flush() && ::fsync(written.handle()) == 0;
    written.close();
    written.setAutoRemove(false);
    std::vector<TemporaryFile> files;
    files.emplace_back(QFile::encodeName(written.fileName()), target, flushed);
    return moveIntoPlace(files) == 1;
}

QString DocumentsFolder::backupPath() const
{
    return _path + u'/' + QLatin1String(kBackupName);
}

QString DocumentsFolder::lockPath() const
{
    return _path + u'/' + QLatin1String(kLockName);
}

void DocumentsFolder::removeLeftovers() const
{
    const FileLock lock(lockPath());
    if (!lock.held())
        return;
    // A name filter would compile a regular expression at every start.
    const QStringList entries = QDir(_path).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : entries) {
        if (name.startsWith(QLatin1String(kTemporaryPrefix)))
            QFile::remove(_path + u'/' + name);
    }
}

} // namespace tarnel
