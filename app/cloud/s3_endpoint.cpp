/*
 * Turns the typed endpoint text into an `Endpoint`, or into nothing when a part does not fit.
 * parseEndpoint peels off scheme and trailing slash, splits host from port, and passes the pieces
 * to the helpers. The loopback test for plain HTTP comes last because it compares against the
 * normalised host.
 */
#include "s3_endpoint.h"

#include "s3_rules.h"

#include <QRegularExpression>
#include <QUrl>

namespace tarnel::s3 {

namespace {

// The pattern comes first because toInt alone would also take "+80"; five digits cannot overflow
// an int, so "99999" reaches the range check and fails there.
std::optional<quint16> portFrom(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

// "::1" in any spelling, normalised; nothing when not an IPv6 address.
std::optional<QString> ipv6From(const QString &text)
{
    // A '%' would start a zone suffix, which is not accepted.
    if (!text.contains(u':') || text.contains(u'%'))
        return std::nullopt;
    QUrl url;
    url.setHost(u'[' + text + u']', QUrl::StrictMode);
    // QUrl also takes the bracketed "v7.a:b" form of future address types; its 'v' fails this
    // pattern.
    static const QRegularExpression address(QStringLiteral("^[0-9a-f:.]+$"));
    if (!url.isValid() || !address.match(url.host()).hasMatch())
        return std::nullopt;
    return url.host();
}

bool isLoopback(const QString &host)
{
    if (host == u"localhost" || host == u"::1")
        return true;
    // The count keeps out names such as "127.0.0.1.example.com", which splits into six groups.
    const QStringList groups = host.split(u'.');
    if (groups.size() != 4 || groups.front() != u"127")
        return false;
    return std::all_of(groups.begin(), groups.end(), [](const QString &group) {
        bool number = false;
        // toInt sets `number` before it is read on the right; an empty group, as in "127..0.1",
        // leaves it false.
        return group.toInt(&number) <= 255 && number;
    });
}

} // namespace

std::optional<Endpoint> parseEndpoint(const QString &typed)
{
    QString rest = typed.trimmed().toLower();
    Endpoint endpoint;
    if (const qsizetype schemeEnd = rest.indexOf(QStringLiteral("://")); schemeEnd >= 0) {
        const QString scheme = rest.left(schemeEnd);
        if (scheme != u"https" && scheme != u"http")
            return std::nullopt;
        endpoint.tls = scheme == u"https";
        rest = rest.mid(schemeEnd + 3);
    }
    if (rest.endsWith(u'/'))
        rest.chop(1);
    if (rest.contains(u'/') || rest.contains(u'@'))
        return std::nullopt;

    QString host;
    // Unset means no colon was typed; "host:" sets it to an empty text, which portFrom refuses.
    std::optional<QString> portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        const auto address = ipv6From(rest.mid(1, close - 1));
        if (!address)
            return std::nullopt;
        host = *address;
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return std::nullopt;
            portText = after.mid(1);
        }
    } else {
        if (rest.count(u':') > 1)
            return std::nullopt; // an IPv6 address goes in brackets
        const qsizetype colon = rest.indexOf(u':');
        host = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0)
            portText = rest.mid(colon + 1);
        if (!isValidHostName(host))
            return std::nullopt;
        // Signed in the form that goes on the wire.
        const bool ascii =
            std::all_of(host.begin(), host.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            const QByteArray ace = QUrl::toAce(host);
            if (ace.isEmpty())
                return std::nullopt;
            host = QString::fromLatin1(ace);
        }
    }
    if (portText) {
        endpoint.port = portFrom(*portText);
        if (!endpoint.port)
            return std::nullopt;
    }
    // Plain HTTP only where nothing leaves the machine.
    if (!endpoint.tls && !isLoopback(host))
        return std::nullopt;
    endpoint.host = host;
    return endpoint;
}

} // namespace tarnel::s3
