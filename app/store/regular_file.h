#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel {

// What reading one of our files found. Anything at our paths may have been put there by another
// program: a FIFO would block the reader for good, a device may act on being opened, a huge file
// would eat memory. So only regular files of sane size are read, never through a symlink.
struct FileRead
{
    enum class Status {
        Read,       // bytes holds the whole file
        Missing,    // nothing at that name
        NotRegular, // a folder, FIFO, socket, device or symlink
        TooLarge,   // over the caller's bound
        Failed,     // the file is there but could not be read (I/O error, access refused)
    };
    Status status = Status::Missing;
    QByteArray bytes;

    [[nodiscard]] bool read() const { return status == Status::Read; }
};

// Size bounds of the files we read.
constexpr qint64 kMaxDocumentBytes = qint64{64} * 1024;
constexpr qint64 kMaxSettingsBytes = qint64{1024} * 1024;
constexpr qint64 kMaxBackupBytes = qint64{16} * 1024 * 1024;

// Reads a file whole, without blocking and without following a symlink in its last component.
[[nodiscard]] FileRead readRegularFile(const QString &path, qint64 maxBytes);
// The same for the entry `name` of an open folder.
[[nodiscard]] FileRead readRegularFileAt(int folderFd, const char *name, qint64 maxBytes);

} // namespace tarnel
