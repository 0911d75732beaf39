#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel {

// Writes a file that only its owner may read (mode 0600) wherever the user chose, whole or not
// at all: into a temporary file beside it, flushed, then renamed over the target (a symlink there
// is replaced, not followed), and the folder flushed. False when any step fails; the target is
// then as it was and no temporary file is left. Only when the folder's flush fails after the
// rename is the new file already in place, still said as a failure: it may not last a crash.
[[nodiscard]] bool writePrivateFile(const QString &path, const QByteArray &bytes);

} // namespace tarnel
