#pragma once

#include <QString>
#include <QStringView>

namespace tarnel {

// An account's issuer or name as it may be stored and drawn: on one line, in the order its
// characters were written. Line breaks, tabs and other control characters are dropped, and so are
// the invisible marks that reorder text around them (overrides, embeddings, isolates, direction
// marks), since with them "moc.live" can be drawn as "evil.com". Nothing else changes: no
// trimming, and right-to-left letters, joiners and emoji stay as they are.
[[nodiscard]] QString oneLineName(const QString &name);

// Whether oneLineName would leave the name as it is.
[[nodiscard]] bool isOneLineName(QStringView name);

} // namespace tarnel
