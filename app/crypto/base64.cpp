#include "base64.h"

namespace tarnel::base64 {

QString encode(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> decode(QStringView text)
{
    // Qt's strict mode still takes unpadded text. Characters outside Latin-1 turn into "?",
    // which it refuses.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

} // namespace tarnel::base64
