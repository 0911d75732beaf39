#include "account_map.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tarnel;

namespace {

AccountRecord named(const std::optional<QString> &id)
{
    return AccountRecord::create(id, QStringLiteral("JBSWY3DPEHPK3PXP"), QStringLiteral("GitHub"),
                                 QStringLiteral("me"), 0);
}

QStringList idsOf(const AccountMap &map)
{
    QStringList ids;
    for (const auto &record : map.records())
        ids << *record->id;
    return ids;
}

} // namespace

TEST(AccountMap, InsertAllAddsNewIdsInOrderAsOneRun)
{
    AccountMap map;
    ASSERT_TRUE(map.insert(named(QStringLiteral("b"))));
    QSignalSpy before(&map, &AccountMap::aboutToInsert);
    QSignalSpy after(&map, &AccountMap::inserted);

    std::vector<AccountRecord> records;
    for (const std::optional<QString> &id :
         {std::optional(QStringLiteral("a")), std::optional(QStringLiteral("b")),
          std::optional(QStringLiteral("a")), std::optional<QString>(),
          std::optional(QStringLiteral("c"))})
        records.push_back(named(id));
    EXPECT_EQ(map.insertAll(std::move(records)), 2u);

    EXPECT_EQ(idsOf(map),
              QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    ASSERT_EQ(before.count(), 1);
    EXPECT_EQ(before.front(), QVariantList({qsizetype{1}, qsizetype{2}}));
    EXPECT_EQ(after.count(), 1);
    EXPECT_TRUE(map.contains(QStringLiteral("c")));

    // Nothing new: nothing told.
    std::vector<AccountRecord> again;
    again.push_back(named(QStringLiteral("c")));
    EXPECT_EQ(map.insertAll(std::move(again)), 0u);
    EXPECT_EQ(before.count(), 1);
}
