#pragma once

#include <QString>

namespace tarnel {

// Where a file that is replaced whole by its path really goes. A user may have made the path a
// link into another folder (a synced one, say): replacing the link by a file would cut it off.
struct WriteTarget
{
    enum class Kind {
        // Nothing there, a regular file, or an entry that holds nothing (a FIFO, a socket): the
        // path itself is replaced.
        Direct,
        // A link, or a chain of them, that ends at a regular file: that file is replaced and the
        // link kept.
        ThroughLink,
        // A folder: nothing may replace it.
        Folder,
        // A link that ends at no regular file (nothing, a folder, a FIFO, a loop): refused.
        LinkToOther,
    };
    Kind kind = Kind::Direct;
    // The path the bytes go to: the path itself, or the file the link ends at.
    QString path;
};

[[nodiscard]] WriteTarget writeTargetOf(const QString &path);

} // namespace tarnel
