#include "write_target.h"

#include <QFile>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace tarnel {

WriteTarget writeTargetOf(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry
    {};
    if (::lstat(encoded.constData(), &entry) != 0)
        return {.kind = WriteTarget::Kind::Direct, .path = path};
    if (S_ISDIR(entry.st_mode))
        return {.kind = WriteTarget::Kind::Folder, .path = path};
    if (!S_ISLNK(entry.st_mode))
        return {.kind = WriteTarget::Kind::Direct, .path = path};

    // realpath() follows every link of the chain and fails on a dangling one or a loop.
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(encoded.constData(), nullptr), &std::free);
    struct stat target
    {};
    if (!resolved || ::lstat(resolved.get(), &target) != 0 || !S_ISREG(target.st_mode))
        return {.kind = WriteTarget::Kind::LinkToOther, .path = path};
    return {.kind = WriteTarget::Kind::ThroughLink, .path = QFile::decodeName(resolved.get())};
}

} // namespace tarnel
