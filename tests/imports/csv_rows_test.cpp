#include "csv_rows.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

// Every record of the text; an empty list after the last when it turned out malformed.
std::vector<QStringList> recordsOf(const QString &text)
{
    CsvRows rows(text);
    std::vector<QStringList> records;
    QStringList fields;
    for (;;) {
        switch (rows.next(fields)) {
        case CsvRows::Status::Record:
            records.push_back(fields);
            continue;
        case CsvRows::Status::Malformed:
            records.emplace_back();
            return records;
        case CsvRows::Status::End:
            return records;
        }
    }
}

} // namespace

TEST(CsvRows, RecordsSplitAsTheStandardSays)
{
    const struct
    {
        const char *what;
        QString text;
        std::vector<QStringList> records;
    } cases[] = {
        {"CRLF and LF records",
         u"a,b\r\nc,d\ne,f"_s,
         {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, {u"e"_s, u"f"_s}}},
        {"empty fields", u",,\r\n"_s, {{QString(), QString(), QString()}}},
        {"blank lines are no records", u"\r\n\r\na\n\n\nb\r\n\r\n"_s, {{u"a"_s}, {u"b"_s}}},
        {"quoted commas, line breaks and quotes",
         u"\"a,b\",\"c\r\nd\",\"say \"\"hi\"\"\"\r\nx"_s,
         {{u"a,b"_s, u"c\r\nd"_s, u"say \"hi\""_s}, {u"x"_s}}},
        {"an empty quoted field", u"\"\",a"_s, {{QString(), u"a"_s}}},
        {"a quote inside an unquoted field stands", u"a\"b,c"_s, {{u"a\"b"_s, u"c"_s}}},
        {"spaces are kept", u" a , b "_s, {{u" a "_s, u" b "_s}}},
        {"a quote never closed", u"a\r\n\"b,c\r\n"_s, {{u"a"_s}, {}}},
        {"text after a closing quote", u"\"a\"b,c"_s, {{}}},
        {"nothing", QString(), {}},
    };
    for (const auto &csv : cases)
        EXPECT_EQ(recordsOf(csv.text), csv.records) << csv.what;
}
