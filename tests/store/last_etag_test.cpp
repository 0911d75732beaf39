// The record of the cloud object this installation last saw: a header value or nothing, kept
// privately, and never read out of something another program put at its name.

#include "last_etag.h"
#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tarnel;
using namespace tarnel::test;
using namespace Qt::StringLiterals;

namespace {

class LastEtagTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(u".tarnel-auth.cloud-etag"_s);
    LastEtag record{path};
};

TEST_F(LastEtagTest, KeepsWhatItWasToldUntilForgotten)
{
    EXPECT_EQ(record.read(), QByteArray());
    ASSERT_TRUE(record.remember(R"("9b2cf535f27731c974343645a3985328")"));
    EXPECT_EQ(record.read(), R"("9b2cf535f27731c974343645a3985328")");
    EXPECT_EQ(modeOf(path), 0600U);
    // A later one replaces it, and another record of the same file reads it.
    ASSERT_TRUE(record.remember(R"(W/"weak-1")"));
    EXPECT_EQ(LastEtag(path).read(), R"(W/"weak-1")");

    EXPECT_TRUE(record.forget());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(record.read(), QByteArray());
    EXPECT_TRUE(record.forget()); // nothing there is no failure
}

TEST_F(LastEtagTest, RefusesWhatIsNoHeaderValue)
{
    ASSERT_TRUE(record.remember("\"kept\""));
    const QByteArray refused[] = {
        "",
        "\"two\"\r\nX-Other: header",
        " \"padded\"",
        QByteArray("nul\0inside", 10),
        QByteArray(LastEtag::kMaxBytes, 'e'),
    };
    for (const QByteArray &etag : refused) {
        SCOPED_TRACE(etag.left(40).toStdString());
        EXPECT_FALSE(record.remember(etag));
        EXPECT_EQ(record.read(), "\"kept\"");
    }
}

TEST_F(LastEtagTest, ReadsNothingButAFileOfOursOfOneValue)
{
    const QString elsewhere = dir.filePath(u"target"_s);
    writeBytes(elsewhere, "\"linked\"\n");
    const struct
    {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"two lines", [&] { writeBytes(path, "\"one\"\n\"two\"\n"); }},
        {"too large", [&] { writeBytes(path, QByteArray(LastEtag::kMaxBytes + 1, 'e')); }},
        {"a FIFO", [&] { ASSERT_TRUE(makeFifo(path)); }},
        {"a symlink",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                                 QFile::encodeName(path).constData()),
                       0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_EQ(record.read(), QByteArray());
        // Forgetting removes what is at the name, never what a link points to.
        EXPECT_TRUE(record.forget());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(readBytes(elsewhere), "\"linked\"\n");
    }
}

} // namespace
