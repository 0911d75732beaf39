#pragma once

#include <QString>

namespace tarnel::launcher {

// A start that does not run says why on stderr; started from a desktop's menu, where nobody reads
// stderr, it also shows the same sentence in a small dialog, and returns once that is closed.
void tellRefusal(const QString &sentence);

} // namespace tarnel::launcher
