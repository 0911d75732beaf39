#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace tarnel {

// The records of a CSV text (RFC 4180), one at a time so that a large file is never held twice:
// fields split at commas, a field in double quotes may hold commas, line breaks and doubled
// quotes; records end at CRLF or LF, a blank line is no record. A quote inside an unquoted field
// is taken as it stands.
class CsvRows
{
public:
    explicit CsvRows(QStringView text) : _text(text) {}

    enum class Status { Record, End, Malformed };
    // The next record into `fields`; Malformed when a quoted field never closes or text follows
    // its closing quote.
    [[nodiscard]] Status next(QStringList &fields);

private:
    QStringView _text;
    qsizetype _at = 0;
};

} // namespace tarnel
