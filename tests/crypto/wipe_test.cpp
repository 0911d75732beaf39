#include "wipe.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarnel {
namespace {

// The buffer a text had keeps its place after the wipe: what it holds then is what is left.
TEST(WipeTest, AnUnsharedTextIsZeroedInPlace)
{
    QString text = QStringLiteral("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP");
    text.detach();
    const QChar *const buffer = text.constData();
    const auto size = text.size();
    wipe(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(std::all_of(buffer, buffer + size, [](QChar c) { return c.isNull(); }));
}

TEST(WipeTest, ASharedTextIsOnlyLetGo)
{
    QString text = QStringLiteral("JBSWY3DPEHPK3PXP");
    text.detach();
    const QString other = text;
    wipe(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(other, QStringLiteral("JBSWY3DPEHPK3PXP"));
}

TEST(WipeTest, AStdStringIsZeroedToItsCapacity)
{
    for (const std::string &value : {std::string("short"), std::string(40, 'K')}) {
        std::string text = value;
        // A shorter text over a longer one leaves the longer one's tail behind its end.
        text.assign(value.size() / 2, 'x');
        const char *const buffer = text.data();
        const std::size_t capacity = text.capacity();
        wipe(text);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.data(), buffer) << "the buffer moved";
        EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == '\0'; }))
            << "length " << value.size();
    }
}

TEST(WipeTest, EveryStringOfAJsonValueIsEmptiedAndTheRestKept)
{
    auto json = nlohmann::ordered_json::parse(
        R"({"title":"JBSWY3DPEHPK3PXPJBSWY3DP","list":["a secret of some length",{"deep":"x"}],"time":5,"done":false})");
    wipeStrings(json);
    EXPECT_EQ(json.dump(), R"({"title":"","list":["",{"deep":""}],"time":5,"done":false})");
}

} // namespace
} // namespace tarnel
