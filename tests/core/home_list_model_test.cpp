#include "home_list_model.h"
#include "support/context_fixture.h"
#include "support/files.h"
#include "totp.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace tarnel;
using namespace tarnel::test;
using namespace Qt::StringLiterals;

namespace {

class HomeListTest : public ContextTest
{
protected:
    HomeListModel model{context.accounts(), *fakes.clock};

    // As the home screen does: the map follows the account folder while the list ticks.
    void start()
    {
        following = context.accountService().follow();
        model.start();
    }
    void stop()
    {
        model.stop();
        following.reset();
    }

    std::unique_ptr<DocumentWatch> following;
    // Every row the list and its source announce must match what they then hold.
    QAbstractItemModelTester sourceTester{model.sourceModel(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    void save(const char *id, const char *issuer, const char *account = "me")
    {
        AccountRecord record = this->record(QString::fromLatin1(id), QString::fromUtf8(issuer));
        record.account = QString::fromUtf8(account);
        ASSERT_TRUE(records.save(record));
    }

    [[nodiscard]] QStringList column(int role) const
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.data(model.index(row, 0), role).toString();
        return values;
    }

    void add(const QString &id, const std::optional<QString> &issuer,
             const QString &secret = QStringLiteral("JBSWY3DPEHPK3PXP"))
    {
        ASSERT_TRUE(context.accounts().insert(
            AccountRecord::create(id, secret, issuer, QStringLiteral("me"), kNow)));
    }

    // GitHub, Amazon, gitlab and Google, in this order, with the ids aaaaaaaa1 to aaaaaaaa4.
    void addFour()
    {
        const char *const issuers[] = {"GitHub", "Amazon", "gitlab", "Google"};
        for (int i = 0; i < 4; ++i)
            add(QStringLiteral("aaaaaaaa%1").arg(i + 1), QString::fromLatin1(issuers[i]));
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
    context.pin().setPin(QStringLiteral("9999"));
    save("otherpin1", "Elsewhere");
    context.pin().setPin(QString::fromLatin1(kPin));
    EXPECT_TRUE(model.empty());

    start();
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
    stop();
}

TEST_F(HomeListTest, SearchMatchesTheIssuerOnlyIgnoringCase)
{
    for (const auto &[id, issuer, account] :
         {std::tuple{"aaaaaaaa1", "GitHub", "alice"}, std::tuple{"aaaaaaaa2", "gitlab", "bob"},
          std::tuple{"aaaaaaaa3", "Google", "github-fan"}}) {
        AccountRecord entry = record(QString::fromLatin1(id), QString::fromLatin1(issuer));
        entry.account = QString::fromLatin1(account);
        context.accounts().insert(entry);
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
    start();
    settle();
    ASSERT_EQ(model.rowCount(), 1);
    const qint64 boundary = 1'765'800'000LL * 1'000'000; // a multiple of 30 s
    fakes.clock->set(boundary - 1);
    const QString before = model.data(model.index(0, 0), HomeListModel::CodeRole).toString();
    fakes.clock->set(boundary);
    EXPECT_EQ(model.codeAt(0), totp::getCode(QStringLiteral("JBSWY3DPEHPK3PXP"), boundary));
    EXPECT_NE(model.codeAt(0), before);

    EXPECT_TRUE(context.accountService().remove(QStringLiteral("aaaaaaaa1")));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(filesBelow(accountFolder()), QStringList());
    stop();
}

TEST_F(HomeListTest, TheViewIsAskedForNewCodesOnlyWhenTheStepChanges)
{
    save("aaaaaaaa1", "GitHub");
    start();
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
        ASSERT_EQ(changes.size(), asked) << at;
        if (asked == 1) {
            EXPECT_EQ(changes.first().at(2).value<QList<int>>(),
                      QList<int>{HomeListModel::CodeRole});
        }
    }
    stop();
}

TEST_F(HomeListTest, NothingTicksWhileHiddenAndShowingReadsTheClockAtOnce)
{
    start();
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
    stop();
}

// A removal takes out that account's row alone: from the source at its place in the map, and from
// the list where the search shows it. The view keeps its place and can animate the card away.
TEST_F(HomeListTest, RemovalTakesOutOnlyItsRow)
{
    const struct
    {
        const char *search;
        const char *id;
        int sourceRow;
        int shownRow; // -1: the search hides it
    } cases[] = {
        {"", "aaaaaaaa2", 1, 1},    {"", "aaaaaaaa1", 0, 0},     {"", "aaaaaaaa4", 3, 3},
        {"git", "aaaaaaaa3", 2, 1}, {"git", "aaaaaaaa2", 1, -1},
    };
    for (const auto &[search, id, sourceRow, shownRow] : cases) {
        SCOPED_TRACE(std::string(search) + " " + id);
        context.accounts().clear();
        addFour();
        model.setSearchText(QString::fromLatin1(search));
        QStringList expected = column(HomeListModel::IdRole);
        expected.removeOne(QString::fromLatin1(id));
        QSignalSpy sourceRemoved(model.sourceModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy sourceResets(model.sourceModel(), &QAbstractItemModel::modelReset);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        EXPECT_TRUE(context.accountService().remove(QString::fromLatin1(id)));
        ASSERT_EQ(sourceRemoved.size(), 1);
        EXPECT_EQ(sourceRemoved.first().at(1).toInt(), sourceRow);
        EXPECT_EQ(sourceRemoved.first().at(2).toInt(), sourceRow);
        if (shownRow < 0) {
            EXPECT_TRUE(removed.isEmpty());
        } else {
            ASSERT_EQ(removed.size(), 1);
            EXPECT_EQ(removed.first().at(1).toInt(), shownRow);
            EXPECT_EQ(removed.first().at(2).toInt(), shownRow);
        }
        EXPECT_TRUE(sourceResets.isEmpty());
        EXPECT_TRUE(resets.isEmpty());
        EXPECT_EQ(column(HomeListModel::IdRole), expected);
    }
}

// Each code stays with its account when the rows around it go, and an id that comes back with
// another secret gets that secret's code: no prepared key outlives its record.
TEST_F(HomeListTest, CodesStayWithTheirAccountsThroughRemovals)
{
    const qint64 at = kNow;
    const QString secrets[] = {QStringLiteral("JBSWY3DPEHPK3PXP"),
                               QStringLiteral("GEZDGNBVGY3TQOJQ"),
                               QStringLiteral("MFRGGZDFMZTWQ2LK")};
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("aaaaaaaa%1").arg(i + 1), QStringLiteral("Issuer"), secrets[i]);
    for (int row = 0; row < 3; ++row)
        ASSERT_EQ(model.codeAt(row), totp::getCode(secrets[row], at)) << row;

    ASSERT_TRUE(context.accountService().remove(QStringLiteral("aaaaaaaa1")));
    EXPECT_EQ(model.codeAt(0), totp::getCode(secrets[1], at));
    EXPECT_EQ(model.codeAt(1), totp::getCode(secrets[2], at));
    EXPECT_EQ(model.codeAt(2), QStringLiteral("000000")); // no such row

    add(QStringLiteral("aaaaaaaa1"), QStringLiteral("Issuer"), secrets[2]);
    ASSERT_TRUE(context.accountService().remove(QStringLiteral("aaaaaaaa3")));
    add(QStringLiteral("aaaaaaaa3"), QStringLiteral("Issuer"), secrets[0]);
    EXPECT_EQ(column(HomeListModel::IdRole),
              QStringList({QStringLiteral("aaaaaaaa2"), QStringLiteral("aaaaaaaa1"),
                           QStringLiteral("aaaaaaaa3")}));
    EXPECT_EQ(column(HomeListModel::CodeRole),
              QStringList({totp::getCode(secrets[1], at), totp::getCode(secrets[2], at),
                           totp::getCode(secrets[0], at)}));
}

// Typing filters the list row by row: the source does not move, and neither resets.
TEST_F(HomeListTest, SearchKeystrokesFilterRowsInPlace)
{
    addFour();
    QSignalSpy sourceResets(model.sourceModel(), &QAbstractItemModel::modelReset);
    QSignalSpy sourceRemoved(model.sourceModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy sourceInserted(model.sourceModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const struct
    {
        const char *text;
        QStringList shown;
    } keystrokes[] = {
        {"g", {u"GitHub"_s, u"gitlab"_s, u"Google"_s}},
        {"gi", {u"GitHub"_s, u"gitlab"_s}},
        {"gitl", {u"gitlab"_s}},
        {"gi", {u"GitHub"_s, u"gitlab"_s}},
        {"", {u"GitHub"_s, u"Amazon"_s, u"gitlab"_s, u"Google"_s}},
    };
    for (const auto &[text, shown] : keystrokes) {
        model.setSearchText(QString::fromLatin1(text));
        EXPECT_EQ(column(HomeListModel::IssuerRole), shown) << text;
    }
    EXPECT_TRUE(sourceResets.isEmpty());
    EXPECT_TRUE(sourceRemoved.isEmpty());
    EXPECT_TRUE(sourceInserted.isEmpty());
    EXPECT_TRUE(resets.isEmpty());
    EXPECT_FALSE(removed.isEmpty());
    EXPECT_FALSE(inserted.isEmpty());
}

// The issuer in lower case holds the search text in lower case. Qt's case folding answers
// otherwise on some letters; those rows check that lower case is what decides.
TEST_F(HomeListTest, SearchComparesTheIssuerAndTheTextInLowerCase)
{
    const struct
    {
        std::optional<QString> issuer;
        QString search;
        bool found;
        bool foldingDiffers;
    } cases[] = {
        {u"GitHub"_s, u"hUB"_s, true, false},
        {u"GitHub"_s, u"Git Hub"_s, false, false},
        {u"STRA\u1E9EE"_s, u"\u00DF"_s, true, false}, // capital sharp s lowers to sharp s
        // Capital sigma lowers to medial sigma; folding also maps final sigma to it.
        {u"\u039F\u0394\u039F\u03A3"_s, u"\u03C2"_s, false, true},
        {u"\u03BF\u03B4\u03BF\u03C2"_s, u"\u03A3"_s, false, true},
        // Dotted capital I lowers to i and a combining dot; folding keeps it apart from i.
        {u"\u0130stanbul"_s, u"i"_s, true, true},
        // The micro sign is lower case already; folding maps it to Greek mu.
        {u"\u00B5Torrent"_s, u"\u03BC"_s, false, true},
        // An account without an issuer is found by no search, and shown without one.
        {std::nullopt, u"a"_s, false, false},
        {std::nullopt, QString(), true, false},
        {QString(), QString(), true, false},
    };
    for (const auto &[issuer, search, found, foldingDiffers] : cases) {
        SCOPED_TRACE((issuer.value_or(u"(none)"_s) + u" / "_s + search).toStdString());
        context.accounts().clear();
        add(QStringLiteral("aaaaaaaa1"), issuer);
        model.setSearchText(search);
        EXPECT_EQ(model.getCountList(), found ? 1 : 0);
        if (foldingDiffers) {
            EXPECT_NE(issuer->contains(search, Qt::CaseInsensitive), found);
        }
    }
}

// Accounts that arrive during a search take their place in the map's order, shown or not; the
// end of the search shows them in that order.
TEST_F(HomeListTest, ArrivingAccountsKeepTheMapsOrderThroughASearch)
{
    model.setSearchText(QStringLiteral("g"));
    start();
    settle();
    QSignalSpy sourceInserted(model.sourceModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (const auto &[id, issuer] : {std::pair{"aaaaaaaa1", "Amazon"},
                                     {"aaaaaaaa2", "GitHub"},
                                     {"aaaaaaaa3", "Dropbox"},
                                     {"aaaaaaaa4", "Google"}}) {
        save(id, issuer);
        settle();
    }
    ASSERT_EQ(sourceInserted.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sourceInserted.at(i).at(1).toInt(), i);
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 1);
    EXPECT_EQ(column(HomeListModel::IssuerRole), QStringList({u"GitHub"_s, u"Google"_s}));

    model.setSearchText(QString());
    QStringList mapOrder;
    for (const auto &record : context.accounts().records())
        mapOrder << record->issuer.value_or(QString());
    EXPECT_EQ(mapOrder, QStringList({u"Amazon"_s, u"GitHub"_s, u"Dropbox"_s, u"Google"_s}));
    EXPECT_EQ(column(HomeListModel::IssuerRole), mapOrder);
    stop();
}

// A record stored with a line break or reordering marks is listed on one line in written order,
// found by what is drawn, and left as stored.
TEST_F(HomeListTest, StoredNamesAreShownOnOneLineNotRewritten)
{
    const QString issuer = u"\u202Emoc.evil\n"_s;
    ASSERT_TRUE(context.accounts().insert(AccountRecord::create(
        u"aaaaaaaa1"_s, u"JBSWY3DPEHPK3PXP"_s, issuer, u"al\u2066ice\r\nx"_s, kNow)));
    EXPECT_EQ(column(HomeListModel::IssuerRole), QStringList{u"moc.evil"_s});
    EXPECT_EQ(column(HomeListModel::AccountRole), QStringList{u"alicex"_s});
    EXPECT_EQ(context.accounts().records().front()->issuer, issuer);

    const struct
    {
        QString search;
        bool found;
    } searches[] = {
        {u"moc.e"_s, true},
        {u"c.ev\u200E"_s, true}, // a pasted mark no card shows
        {u"live"_s, false},      // what the override drew
    };
    for (const auto &[search, found] : searches) {
        SCOPED_TRACE(search.toStdString());
        model.setSearchText(search);
        EXPECT_EQ(model.rowCount(), found ? 1 : 0);
    }
}
