#include "account_list_model.h"
#include "account_reading.h"
#include "account_service.h"
#include "document_store.h"
#include "support/context_fixture.h"
#include "support/files.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>

using namespace tarnel;
using namespace tarnel::test;

namespace {

// Unlocking over a folder of many accounts: they are read off the UI thread and listed in runs.
class AccountReadingTest : public ContextTest
{
protected:
    // More than a screenful and more than one later run.
    static constexpr int kMany = static_cast<int>(AccountReading::kRun) * 2 + 37;

    // Stores `count` accounts with one flush; returns their ids in the folder's listing order.
    QStringList storeMany(int count)
    {
        std::vector<std::pair<QString, nlohmann::ordered_json>> documents;
        for (int i = 0; i < count; ++i)
            documents.push_back(
                *records.document(record(QStringLiteral("acc%1").arg(i, 6, 10, QLatin1Char('0')))));
        EXPECT_EQ(context.documents().writeAll(documents), static_cast<std::size_t>(count));
        QStringList ids;
        const auto all = context.documents().readAll().documents.value_or(Json::object());
        for (const auto &[path, document] : all.items())
            ids << QString::fromStdString(document["id"].get<std::string>());
        return ids;
    }

    [[nodiscard]] QStringList listedIds()
    {
        QStringList ids;
        for (const auto &listed : context.accounts().records())
            ids << *listed->id;
        return ids;
    }

    [[nodiscard]] AccountReading *reading() const
    {
        return following->findChild<AccountReading *>();
    }

    // Turns of the event loop, without waiting, until the first screenful is listed: the thread
    // has barely started then.
    bool firstRunListed()
    {
        for (int turn = 0; turn < 100 && context.accounts().records().empty(); ++turn)
            QCoreApplication::processEvents();
        return context.accounts().records().size() == AccountReading::kFirstRun;
    }

    // Runs the event loop until the folder is read through.
    bool readThrough()
    {
        return waitFor([this] { return !reading()->running(); });
    }

    using Json = nlohmann::ordered_json;
    std::unique_ptr<DocumentWatch> following;
};

} // namespace

TEST_F(AccountReadingTest, TheFolderIsListedInItsOrderAScreenfulFirstThenInRuns)
{
    const QStringList folderOrder = storeMany(kMany);
    AccountListModel model(context.accounts(), *fakes.clock);
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    QObject::connect(&context.accounts(), &AccountMap::inserted,
                     [&runs](qsizetype first, qsizetype last) { runs.emplace_back(first, last); });

    following = context.accountService().follow();
    EXPECT_TRUE(context.accounts().records().empty()) << "the caller connects first";
    ASSERT_TRUE(readThrough());

    EXPECT_EQ(listedIds(), folderOrder);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs.front(),
              std::pair(qsizetype{0}, static_cast<qsizetype>(AccountReading::kFirstRun) - 1));
    qsizetype next = 0;
    for (const auto &[first, last] : runs) {
        EXPECT_EQ(first, next) << "runs follow one another";
        EXPECT_LE(last - first + 1, static_cast<qsizetype>(AccountReading::kRun));
        next = last + 1;
    }
    EXPECT_EQ(model.rowCount(), kMany);
}

TEST_F(AccountReadingTest, AFolderOfAScreenfulIsListedInTheFirstTurn)
{
    const QStringList folderOrder = storeMany(3);
    following = context.accountService().follow();
    QCoreApplication::processEvents();
    EXPECT_EQ(listedIds(), folderOrder);
    EXPECT_FALSE(reading()->running());
}

TEST_F(AccountReadingTest, LockedNothingIsRead)
{
    storeMany(3);
    context.pin().setPin(QString());
    following = context.accountService().follow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(reading()->running());
    EXPECT_TRUE(context.accounts().records().empty());
}

TEST_F(AccountReadingTest, ALockWhileReadingEndsItAndListsNothingMore)
{
    storeMany(kMany);
    following = context.accountService().follow();
    ASSERT_TRUE(firstRunListed());
    ASSERT_TRUE(reading()->running());

    context.lock();
    EXPECT_FALSE(reading()->running());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(context.accounts().records().empty());
}

TEST_F(AccountReadingTest, ADocumentWrittenWhileReadingComesAfterTheFolder)
{
    const QStringList folderOrder = storeMany(kMany);
    following = context.accountService().follow();
    ASSERT_TRUE(firstRunListed());
    // As a write would tell it, of a file that the reading cannot meet any more.
    const auto written = records.document(record(QStringLiteral("new000001")));
    ASSERT_TRUE(written.has_value());
    emit context.documents().documentWritten(written->second);
    ASSERT_TRUE(readThrough());
    ASSERT_TRUE(waitFor([this] { return context.accounts().records().size() == kMany + 1; }));

    QStringList expected = folderOrder;
    expected << QStringLiteral("new000001");
    EXPECT_EQ(listedIds(), expected);
}

TEST_F(AccountReadingTest, UnreadableEntriesAreToldOnceTheFolderIsListed)
{
    storeMany(kMany);
    ASSERT_TRUE(QDir(accountFolder()).mkdir(QStringLiteral("folder")));
    following = context.accountService().follow();
    std::vector<std::pair<QStringList, std::size_t>> told;
    QObject::connect(following.get(), &DocumentWatch::unreadable, [&](const QStringList &paths) {
        told.emplace_back(paths, context.accounts().records().size());
    });
    ASSERT_TRUE(readThrough());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().first, QStringList(accountFolder() + QStringLiteral("/folder")));
    EXPECT_EQ(told.front().second, static_cast<std::size_t>(kMany));
}

// An export, or a check for accounts stored already, made while the folder is still being read
// sees every account, in the folder's order.
TEST_F(AccountReadingTest, WhatNeedsEveryAccountWaitsForTheWholeFolder)
{
    const QStringList folderOrder = storeMany(kMany);
    following = context.accountService().follow();
    ASSERT_TRUE(firstRunListed());
    QSignalSpy finished(reading(), &AccountReading::finished);

    const std::vector<OtpAccount> stored = context.accountService().storedAccounts();
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(kMany));
    EXPECT_EQ(listedIds(), folderOrder);
    EXPECT_FALSE(reading()->running());
    EXPECT_EQ(finished.count(), 1);

    // The runs still queued find nothing left to list.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(listedIds(), folderOrder);
    EXPECT_EQ(finished.count(), 1);

    // Before the first turn too: the folder's last account counts as stored.
    context.accounts().clear();
    following = context.accountService().follow();
    std::vector<OtpAccount> again{stored.back()};
    context.accountService().markAlreadyAdded(again);
    EXPECT_EQ(again.front().refusal, OtpAccount::Refusal::AlreadyAdded);
    EXPECT_EQ(listedIds(), folderOrder);
}
