// Answers of an S3 service: error documents, the bucket location, and what they say of the
// bucket's region. The error code reader makes up no text, and reads back a code it is given.
#include "harness.h"
#include "s3_region.h"
#include "s3_xml.h"

using namespace tarnel;

namespace {

// A plain UTF-8 document, with no references (&...;) and no declared encoding, whose text is
// therefore made of its own characters alone.
bool plainDocument(const QByteArray &body, const QString &text)
{
    return body.startsWith('<') && text.toUtf8() == body && !body.contains('&') &&
           !body.contains("encoding");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const auto code = s3::errorCode(body);
    const auto document = s3::errorDocument(body);
    fuzz::require(!document || (code && document->code == *code && !code->isEmpty()),
                  "an error document carries the code the reader finds");
    const QString text = QString::fromUtf8(body);
    if (code && plainDocument(body, text)) {
        for (const QChar c : *code) {
            // The reader turns a carriage return into a line feed, as XML asks.
            fuzz::require(text.contains(c) || (c == u'\n' && text.contains(u'\r')),
                          "the code holds only characters of the document");
        }
    }

    // The input's printable characters as the code of a well-formed error document.
    QString written;
    for (const QChar c : text) {
        if (c.isPrint())
            written += c;
    }
    const QByteArray built =
        "<Error><Code>" + written.toHtmlEscaped().toUtf8() + "</Code><Message>m</Message></Error>";
    fuzz::require(s3::errorCode(built) == written, "a written code reads back");
    const auto builtDocument = s3::errorDocument(built);
    fuzz::require(written.isEmpty() ? !builtDocument
                                    : builtDocument && builtDocument->code == written &&
                                          builtDocument->message == QStringLiteral("m"),
                  "a written error document reads back");

    (void)s3::locationConstraint(body);
    (void)s3::regionOfLocation(body, "us-east-1");
    // The first line stands for the x-amz-bucket-region header.
    const QByteArray header = body.left(body.indexOf('\n'));
    for (const int status : {301, 400, 403}) {
        (void)s3::regionCorrection({status, body, header}, QStringLiteral("s3.amazonaws.com"),
                                   "us-east-1");
    }
    return 0;
}
