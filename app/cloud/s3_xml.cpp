#include "s3_xml.h"

#include <QXmlStreamReader>

namespace tarnel::s3 {

namespace {

// The text of the child `child` of the root element `root` (the root's own text when `child` is
// empty). Fails on any malformed input, including a document that is cut short.
std::optional<QString> textOf(const QByteArray &body, QStringView root, QStringView child)
{
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || xml.name() != root)
        return std::nullopt;
    std::optional<QString> found;
    if (child.isEmpty()) {
        found = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    } else {
        while (xml.readNextStartElement()) {
            if (xml.name() == child && !found)
                found = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            else
                xml.skipCurrentElement();
        }
    }
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return found;
}

} // namespace

std::optional<QString> errorCode(const QByteArray &body)
{
    return textOf(body, u"Error", u"Code");
}

std::optional<ErrorDocument> errorDocument(const QByteArray &body)
{
    const auto code = errorCode(body);
    if (!code || code->isEmpty())
        return std::nullopt;
    return ErrorDocument{*code, textOf(body, u"Error", u"Message").value_or(QString()),
                         textOf(body, u"Error", u"Region").value_or(QString())};
}

std::optional<QString> locationConstraint(const QByteArray &body)
{
    return textOf(body, u"LocationConstraint", u"");
}

} // namespace tarnel::s3
