#include "secret_rule.h"

namespace tarnel {

namespace {

bool isBase32Letter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'2' && c <= u'7');
}

} // namespace

std::optional<QString> cleanSecret(QStringView typed)
{
    QString cleaned;
    cleaned.reserve(typed.size());
    for (const QChar c : typed) {
        if (!c.isSpace() && c != u'-')
            cleaned.append(c);
    }
    while (cleaned.endsWith(u'='))
        cleaned.chop(1);
    if (cleaned.isEmpty())
        return std::nullopt;
    for (const QChar c : std::as_const(cleaned)) {
        if (!isBase32Letter(c))
            return std::nullopt;
    }
    const auto lastGroup = cleaned.size() % 8;
    if (lastGroup == 1 || lastGroup == 3 || lastGroup == 6)
        return std::nullopt;
    return cleaned;
}

} // namespace tarnel
