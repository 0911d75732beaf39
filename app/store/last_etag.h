#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel {

// The ETag of the cloud object this installation last uploaded or downloaded, in a small file of
// its own: an object in the bucket with another ETag was written by someone else. The file is
// replaced whole and only its owner may read it.
class LastEtag
{
public:
    explicit LastEtag(QString path);

    [[nodiscard]] const QString &path() const { return _path; }
    // Empty when none is kept, or when the file is not one of ours.
    [[nodiscard]] QByteArray read() const;
    // False when the file could not be written, or the ETag is empty or no header value.
    [[nodiscard]] bool remember(const QByteArray &etag) const;
    // Removes the file; false only when it is there still.
    [[nodiscard]] bool forget() const;

    // A header value's bytes, never a file of another size.
    static constexpr qint64 kMaxBytes = 1024;

private:
    QString _path;
};

} // namespace tarnel
