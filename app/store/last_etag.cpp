#include "last_etag.h"

#include "private_file.h"
#include "regular_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tarnel {

namespace {

// Visible ASCII and inner spaces, as a header's value may hold.
bool isHeaderValue(const QByteArray &value)
{
    return !value.isEmpty() && value.size() < LastEtag::kMaxBytes && value == value.trimmed() &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

} // namespace

LastEtag::LastEtag(QString path) : _path(std::move(path)) {}

QByteArray LastEtag::read() const
{
    const FileRead file = readRegularFile(_path, kMaxBytes);
    if (!file.read())
        return {};
    QByteArray etag = file.bytes;
    if (etag.endsWith('\n'))
        etag.chop(1);
    return isHeaderValue(etag) ? etag : QByteArray();
}

bool LastEtag::remember(const QByteArray &etag) const
{
    return isHeaderValue(etag) && writePrivateFile(_path, etag + '\n');
}

bool LastEtag::forget() const
{
    // A symlink at our name goes, never what it points to.
    return ::unlink(QFile::encodeName(_path).constData()) == 0 || errno == ENOENT;
}

} // namespace tarnel
