#include "modules/home/home_list_model.h"
#include "modules/codes/totp.h"
#include "support/context_fixture.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace tarnel;
using namespace tarnel::test;

namespace {

class HomeListTest : public ContextTest
{
protected:
    HomeListModel model{context.authData(), context.documents(), records, *fakes.clock};

    void save(const char *id, const char *issuer, const char *account = "me")
    {
        AuthData record = this->record(QString::fromLatin1(id), QString::fromUtf8(issuer));
        record.account = QString::fromUtf8(account);
        ASSERT_TRUE(records.save(record));
    }

    [[nodiscard]] QStringList column(int role) const
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.data(model.index(row), role).toString();
        return values;
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(HomeListTest, CountdownFollowsTheSecondOfTheMinute)
{
    EXPECT_EQ(model.countdown(), HomeListModel::kBeforeFirstTick);
    const qint64 minute =
        QDateTime(QDate(2026, 12, 15), QTime(10, 7), Qt::UTC).toMSecsSinceEpoch() * 1000;
    const std::pair<int, int> cases[] = {{0, 30},  {1, 29}, {25, 5}, {29, 1},
                                         {30, 30}, {55, 5}, {59, 1}};
    for (const auto &[second, countdown] : cases) {
        fakes.clock->set(minute + second * 1'000'000LL + 999'999);
        model.tick();
        EXPECT_EQ(model.countdown(), countdown) << second;
    }
}

TEST_F(HomeListTest, LoadsStoredAccountsThenFollowsNewOnes)
{
    save("aaaaaaaa1", "GitHub");
    save("aaaaaaaa2", "gitlab");
    // A document of another PIN is left out.
    context.password().setPassword(QStringLiteral("9999"));
    save("otherpin1", "Elsewhere");
    context.password().setPassword(QString::fromLatin1(kPin));
    EXPECT_TRUE(model.empty());

    model.start();
    settle();
    EXPECT_FALSE(model.empty());
    QStringList loaded = column(HomeListModel::IssuerRole);
    loaded.sort();
    EXPECT_EQ(loaded, QStringList({QStringLiteral("GitHub"), QStringLiteral("gitlab")}));

    save("aaaaaaaa3", "Google");
    settle();
    EXPECT_EQ(column(HomeListModel::IssuerRole).last(), QStringLiteral("Google"));
    EXPECT_EQ(model.rowCount(), 3);

    // A document rewritten with an id already listed changes nothing in memory.
    save("aaaaaaaa3", "Renamed");
    settle();
    EXPECT_EQ(column(HomeListModel::IssuerRole).last(), QStringLiteral("Google"));
    model.stop();
}

TEST_F(HomeListTest, SearchMatchesTheIssuerOnlyIgnoringCase)
{
    for (const auto &[id, issuer, account] :
         {std::tuple{"aaaaaaaa1", "GitHub", "alice"}, std::tuple{"aaaaaaaa2", "gitlab", "bob"},
          std::tuple{"aaaaaaaa3", "Google", "github-fan"}}) {
        AuthData entry = record(QString::fromLatin1(id), QString::fromLatin1(issuer));
        entry.account = QString::fromLatin1(account);
        context.authData().insert(entry);
    }
    EXPECT_EQ(model.getCountList(), 3);

    model.setSearchText(QStringLiteral("GIT"));
    EXPECT_EQ(column(HomeListModel::IssuerRole),
              QStringList({QStringLiteral("GitHub"), QStringLiteral("gitlab")}));
    model.setSearchText(QStringLiteral("alice")); // an account name, not an issuer
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.empty());
    model.setSearchText(QStringLiteral(" git")); // spaces are not trimmed
    EXPECT_EQ(model.rowCount(), 0);
    model.setSearchText(QString());
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(HomeListTest, CodesAreReadAtEachAskAndRemovalDeletesTheFile)
{
    save("aaaaaaaa1", "GitHub");
    model.start();
    settle();
    ASSERT_EQ(model.rowCount(), 1);
    const qint64 boundary = 1'765'800'000LL * 1'000'000; // a multiple of 30 s
    fakes.clock->set(boundary - 1);
    const QString before = model.data(model.index(0), HomeListModel::CodeRole).toString();
    fakes.clock->set(boundary);
    EXPECT_EQ(model.codeAt(0), totp::getCode(QStringLiteral("JBSWY3DPEHPK3PXP"), boundary));
    EXPECT_NE(model.codeAt(0), before);

    EXPECT_TRUE(model.remove(QStringLiteral("aaaaaaaa1")));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(filesBelow(accountFolder()), QStringList());
    model.stop();
}

TEST_F(HomeListTest, TheViewIsAskedForNewCodesOnlyWhenTheStepChanges)
{
    save("aaaaaaaa1", "GitHub");
    model.start();
    settle();
    const qint64 boundary = 1'765'800'000LL * 1'000'000; // a multiple of 30 s
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const struct
    {
        qint64 at;
        int asked;
    } ticks[] = {
        {boundary - 2'000'000, 1}, // the first tick
        {boundary - 1'000'000, 0}, {boundary, 1}, {boundary + 29'000'000, 0},
        {boundary - 1'000'000, 1}, // the clock set back into the previous step
    };
    for (const auto &[at, asked] : ticks) {
        fakes.clock->set(at);
        changes.clear();
        model.tick();
        EXPECT_EQ(changes.size(), asked) << at;
    }
    model.stop();
}

TEST_F(HomeListTest, NothingTicksWhileHiddenAndShowingReadsTheClockAtOnce)
{
    model.start();
    const qint64 minute =
        QDateTime(QDate(2026, 12, 15), QTime(10, 7), Qt::UTC).toMSecsSinceEpoch() * 1000;
    fakes.clock->set(minute + 20'000'000);
    model.tick();
    EXPECT_EQ(model.countdown(), 10);

    model.setActive(false);
    fakes.clock->set(minute + 27'000'000);
    QTest::qWait(1200); // a tick would have come by now
    EXPECT_EQ(model.countdown(), 10);

    model.setActive(true);
    EXPECT_EQ(model.countdown(), 3);
    model.stop();
}
