#include "account_name.h"

#include <algorithm>

namespace tarnel {

namespace {

// Unicode's Bidi_Control characters.
bool reordersText(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool dropped(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || reordersText(c.unicode());
}

} // namespace

bool isOneLineName(QStringView name)
{
    return std::none_of(name.begin(), name.end(), dropped);
}

QString oneLineName(const QString &name)
{
    // Most names hold nothing to drop: they are shared, not copied, on every redraw.
    if (isOneLineName(name))
        return name;
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (!dropped(c))
            kept.append(c);
    }
    return kept;
}

} // namespace tarnel
