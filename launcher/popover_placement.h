#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarnel::launcher {

// Where a popover of the given size opens: centred under an icon in the upper half of the
// area, above one in the lower half, and kept inside the area. An empty icon rectangle means
// the tray cannot tell where its icon is: then the popover opens at the area's top right.
[[nodiscard]] QPoint popoverPosition(const QRect &icon, const QRect &available, const QSize &size);

} // namespace tarnel::launcher
