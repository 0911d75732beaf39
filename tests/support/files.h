#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarnel::test {

[[nodiscard]] QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// A fixture file from tests/fixtures, without a trailing line break.
[[nodiscard]] QByteArray fixture(const QString &name);
// Every file below a folder, as paths relative to it, sorted.
[[nodiscard]] QStringList filesBelow(const QString &folder);
// The permission bits of a path.
[[nodiscard]] unsigned modeOf(const QString &path);
// Entries a hostile program could leave at one of our paths; each returns true when made.
bool makeFifo(const QString &path);
bool makeSocketFile(const QString &path);
// A file of `size` bytes of valid JSON (an object padded with spaces).
void writeOversizedJson(const QString &path, qint64 size);

// Runs the event loop until the condition holds or a few seconds pass.
bool waitFor(const std::function<bool()> &condition);

} // namespace tarnel::test
