#pragma once

#include <QString>

namespace tarnel::launcher {

class QuitOnSignal;

// A start that does not run says why on stderr; started from a desktop's menu, where nobody reads
// stderr, it also shows the same sentence in a small dialog, and returns once that is closed or
// a signal of `signalQuit` came.
void tellRefusal(const QString &sentence, const QuitOnSignal &signalQuit);

} // namespace tarnel::launcher
