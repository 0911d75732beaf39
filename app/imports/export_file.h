#pragma once

#include "export_reading.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarnel {

// Reads an export of another authenticator, recognised by its content alone. `password` is
// null until the user gave one (the reading then says NeedsPassword for an encrypted file); it
// is UTF-8, and the caller wipes it. Key derivation may take seconds: call it off the UI thread.
// Safe on any thread; keeps no state.
[[nodiscard]] ExportReading readExport(QByteArrayView bytes, const QByteArray *password);

// The same for a file the user chose: only a regular file within kMaxExportBytes is read.
[[nodiscard]] ExportReading readExportFile(const QString &path, const QByteArray *password);

} // namespace tarnel
