#pragma once

#include <QByteArray>

namespace tarnel {

// Writes every byte to the descriptor, through short writes and interruptions; false on an error.
[[nodiscard]] bool writeWhole(int fd, const QByteArray &bytes);

} // namespace tarnel
