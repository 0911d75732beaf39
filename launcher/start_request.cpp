#include "start_request.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>

namespace tarnel::launcher {

namespace {

constexpr QByteArrayView kShow = "show";
constexpr QByteArrayView kImport = "import ";
constexpr QByteArrayView kLink = "link ";

// Strict UTF-8: a byte sequence that is not is refused, not mended.
std::optional<QString> fromUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> base64Value(QByteArrayView encoded)
{
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toByteArray(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() ||
        decoded.decoded.size() > StartRequest::kMaxValueBytes)
        return std::nullopt;
    return fromUtf8(decoded.decoded);
}

} // namespace

QByteArray StartRequest::line() const
{
    switch (kind) {
    case Kind::Show:
        break;
    case Kind::Import:
        return kImport.toByteArray() + value.toUtf8().toBase64() + '\n';
    case Kind::Link:
        return kLink.toByteArray() + value.toUtf8().toBase64() + '\n';
    }
    return kShow.toByteArray() + '\n';
}

std::optional<StartRequest> StartRequest::fromLine(QByteArrayView line)
{
    if (line == kShow)
        return StartRequest{};
    if (line.startsWith(kImport)) {
        const std::optional<QString> path = base64Value(line.sliced(kImport.size()));
        if (!path || !path->startsWith(u'/') || path->contains(QChar(u'\0')))
            return std::nullopt;
        return StartRequest{Kind::Import, *path};
    }
    if (line.startsWith(kLink)) {
        const std::optional<QString> link = base64Value(line.sliced(kLink.size()));
        if (!link || !hasLinkScheme(*link) || !linkProblem(*link).isEmpty())
            return std::nullopt;
        return StartRequest{Kind::Link, *link};
    }
    return std::nullopt;
}

bool StartRequest::hasLinkScheme(const QString &text)
{
    return text.startsWith(QLatin1String("otpauth://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("otpauth-migration://"), Qt::CaseInsensitive);
}

QString StartRequest::linkProblem(const QString &link)
{
    if (link.toUtf8().size() > kMaxValueBytes)
        return QStringLiteral("The link is longer than %1 KiB.").arg(kMaxValueBytes / 1024);
    const QList<uint> points = link.toUcs4();
    // Control characters and line breaks, format characters and unassigned ones alike.
    if (!std::all_of(points.cbegin(), points.cend(), [](char32_t c) { return QChar::isPrint(c); }))
        return QStringLiteral("The link is not one line of printable text.");
    return {};
}

} // namespace tarnel::launcher
