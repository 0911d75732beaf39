#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel {

// Overwrites a secret's characters with zeros before letting it go, so a locked program does
// not keep it readable in freed memory. A copy that another holder still shares is only let go:
// its last holder wipes it. The text is empty afterwards.
void wipe(QString &text);
void wipe(QByteArray &bytes);

} // namespace tarnel
