#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tarnel {

// The secret as it is stored, from the way websites print it: spaces, hyphens and trailing "="
// removed, the case kept (the code rule upper-cases it). Nothing when what remains cannot give a
// working code: empty, a character other than A-Z, a-z or 2-7, or a length whose last group of
// eight would hold 1, 3 or 6 characters, which the code rule drops.
[[nodiscard]] std::optional<QString> cleanSecret(QStringView typed);

} // namespace tarnel
