#include "link_parts.h"

namespace tarnel {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool wellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        if (c == u'%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
        }
    }
    return true;
}

// Where the first of the characters is found from `from` on, or the end.
qsizetype findAny(QStringView text, qsizetype from, QStringView characters)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (characters.contains(text[i]))
            return i;
    }
    return text.size();
}

} // namespace

std::optional<LinkParts> splitLink(QStringView text)
{
    const qsizetype schemeEnd = text.indexOf(u"://");
    if (schemeEnd <= 0 || !wellFormed(text))
        return std::nullopt;
    LinkParts parts;
    parts.scheme = text.left(schemeEnd);
    const qsizetype hostStart = schemeEnd + 3;
    const qsizetype hostEnd = findAny(text, hostStart, u"/?#");
    parts.host = text.sliced(hostStart, hostEnd - hostStart);
    qsizetype at = hostEnd;
    if (at < text.size() && text[at] == u'/') {
        const qsizetype pathEnd = findAny(text, at, u"?#");
        parts.path = text.sliced(at + 1, pathEnd - at - 1);
        at = pathEnd;
    }
    if (at < text.size() && text[at] == u'?') {
        const qsizetype queryEnd = findAny(text, at, u"#");
        parts.query = text.sliced(at + 1, queryEnd - at - 1);
    }
    return parts;
}

QByteArray percentDecoded(QStringView part, Plus plus)
{
    // "%" and "+" are ASCII, so working on the UTF-8 bytes cannot cut a character.
    QByteArray bytes = part.toUtf8();
    if (plus == Plus::Space)
        bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes);
}

QString percentDecodedText(QStringView part, Plus plus)
{
    return QString::fromUtf8(percentDecoded(part, plus));
}

std::optional<QStringView> queryValue(QStringView query, QStringView name)
{
    qsizetype start = 0;
    while (start <= query.size()) {
        const qsizetype end = findAny(query, start, u"&");
        const QStringView item = query.sliced(start, end - start);
        const qsizetype equals = item.indexOf(u'=');
        const QStringView key = equals < 0 ? item : item.left(equals);
        if (!item.isEmpty() &&
            percentDecodedText(key, Plus::Space).compare(name, Qt::CaseInsensitive) == 0)
            return equals < 0 ? QStringView() : item.sliced(equals + 1);
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace tarnel
