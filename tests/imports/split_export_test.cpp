#include "migration_payload.pb.h"
#include "split_export.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

// Code `index` of an export of `size` codes, holding one account named after its place.
QString code(int index, int size, qint32 id = 77)
{
    migration::MigrationPayload payload;
    payload.set_version(1);
    payload.set_batch_size(size);
    payload.set_batch_index(index);
    payload.set_batch_id(id);
    auto *entry = payload.add_otp_parameters();
    entry->set_secret("Hello!\xDE\xAD\xBE\xEF");
    entry->set_name("account " + std::to_string(index));
    entry->set_type(migration::OtpParameters::OTP_TYPE_TOTP);
    const QByteArray base64 = QByteArray::fromStdString(payload.SerializeAsString()).toBase64();
    return u"otpauth-migration://offline?data="_s +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(base64)));
}

const QString kLink = u"otpauth://totp/Shop:alice?secret=JBSWY3DPEHPK3PXP"_s;

using Texts = std::vector<QString>;

struct Step
{
    Texts scan;
    Texts expected;
    int missing;
};

struct GatherCase
{
    const char *name;
    std::vector<Step> steps;
};

void PrintTo(const GatherCase &c, std::ostream *out)
{
    *out << c.name;
}

class SplitExports : public ::testing::TestWithParam<GatherCase>
{};

TEST_P(SplitExports, GatherScanByScan)
{
    SplitExport split;
    int number = 0;
    for (const Step &step : GetParam().steps) {
        SCOPED_TRACE(++number);
        EXPECT_EQ(split.gather(step.scan), step.expected);
        EXPECT_EQ(split.missing(), step.missing);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SplitExport, SplitExports,
    ::testing::Values(
        GatherCase{"InOrder",
                   {{{code(0, 2)}, {code(0, 2)}, 1}, {{code(1, 2)}, {code(0, 2), code(1, 2)}, 0}}},
        GatherCase{"BackwardsComeInTheExportsOrder",
                   {{{code(2, 3)}, {code(2, 3)}, 2},
                    {{code(0, 3)}, {code(0, 3), code(2, 3)}, 1},
                    {{code(1, 3)}, {code(0, 3), code(1, 3), code(2, 3)}, 0}}},
        GatherCase{"BothOnOneScreen", {{{code(1, 2), code(0, 2)}, {code(0, 2), code(1, 2)}, 0}}},
        GatherCase{"TheSameCodeTwiceIsOne",
                   {{{code(0, 2)}, {code(0, 2)}, 1}, {{code(0, 2)}, {code(0, 2)}, 1}}},
        // A scan of something else in between neither adds to it nor ends it.
        GatherCase{"OtherScansInBetween",
                   {{{code(0, 2)}, {code(0, 2)}, 1},
                    {{kLink}, {kLink}, 1},
                    {{}, {}, 1},
                    {{code(0, 1)}, {code(0, 1)}, 1},
                    {{code(1, 2)}, {code(0, 2), code(1, 2)}, 0}}},
        GatherCase{"TheScansOtherCodesComeAfter",
                   {{{code(0, 2)}, {code(0, 2)}, 1},
                    {{kLink, code(1, 2)}, {code(0, 2), code(1, 2), kLink}, 0}}},
        GatherCase{"AnotherExportStartsOver",
                   {{{code(0, 2)}, {code(0, 2)}, 1},
                    {{code(1, 2, 78)}, {code(1, 2, 78)}, 1},
                    {{code(0, 2, 78)}, {code(0, 2, 78), code(1, 2, 78)}, 0}}},
        GatherCase{"AWholeExportIsForgotten",
                   {{{code(0, 2)}, {code(0, 2)}, 1},
                    {{code(1, 2)}, {code(0, 2), code(1, 2)}, 0},
                    {{code(1, 2)}, {code(1, 2)}, 1}}},
        GatherCase{"AnExportInOneCodeIsLeftAlone",
                   {{{code(0, 1), kLink}, {code(0, 1), kLink}, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SplitExport, TellsTheLastCodeReadAndTheCount)
{
    SplitExport split;
    (void)split.gather({code(1, 3)});
    EXPECT_EQ(split.lastRead(), 2);
    EXPECT_EQ(split.size(), 3);
    (void)split.gather({code(0, 3)});
    EXPECT_EQ(split.lastRead(), 1);
}

} // namespace
