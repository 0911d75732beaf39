#include "popover_placement.h"

#include <algorithm>

namespace tarnel::launcher {

QPoint popoverPosition(const QRect &icon, const QRect &available, const QSize &size)
{
    if (!icon.isValid())
        return {available.right() + 1 - size.width(), available.top()};

    const int x = icon.center().x() - size.width() / 2;
    const bool upperHalf = icon.center().y() < available.center().y();
    const int y = upperHalf ? icon.bottom() + 1 : icon.top() - size.height();
    // A popover larger than the area keeps its top left corner visible.
    const auto keep = [](int value, int low, int high) {
        return std::max(low, std::min(value, high));
    };
    return {keep(x, available.left(), available.right() + 1 - size.width()),
            keep(y, available.top(), available.bottom() + 1 - size.height())};
}

} // namespace tarnel::launcher
