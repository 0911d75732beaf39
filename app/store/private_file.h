#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel {

// Writes a file that only its owner may read (mode 0600) wherever the user chose, whole or not
// at all: into a temporary file beside it, flushed, then renamed over the target. False when any
// step fails; the target is then as it was and no temporary file is left.
[[nodiscard]] bool writePrivateFile(const QString &path, const QByteArray &bytes);

} // namespace tarnel
