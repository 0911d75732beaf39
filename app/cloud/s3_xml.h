#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarnel::s3 {

// The Code of an S3 error document, or nothing when the body is not one.
[[nodiscard]] std::optional<QString> errorCode(const QByteArray &body);

struct ErrorDocument
{
    QString code;
    QString message;
    QString region; // empty when the document names none
};

// An S3 error document's Code (never empty), Message and Region.
[[nodiscard]] std::optional<ErrorDocument> errorDocument(const QByteArray &body);

// The text of a LocationConstraint document (empty for the default region), or nothing when the
// body is not one.
[[nodiscard]] std::optional<QString> locationConstraint(const QByteArray &body);

} // namespace tarnel::s3
