#include "fake_services.h"
#include "main.h"
#include "support/printers.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

using namespace tarnel;

namespace {

constexpr auto kTyped = "pa55 w0rd\nnext";

struct Fields
{
    test::FakeServices fakes;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;

    Fields()
    {
        install(engine, fakes.services());
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            Item {
                TextField { objectName: "password"; echoMode: TextInput.Password; Accessible.name: "PIN" }
                TextField { objectName: "noEcho"; echoMode: TextInput.NoEcho; Accessible.name: "Key" }
                TextField { objectName: "onEdit"; echoMode: TextInput.PasswordEchoOnEdit; Accessible.name: "Edit" }
                TextField { objectName: "shown"; Accessible.name: "Account" }
            })"),
                          QUrl(QStringLiteral("qrc:/HiddenFieldTest.qml")));
        root.reset(component.create());
        EXPECT_NE(root, nullptr) << component.errorString().toStdString();
    }

    [[nodiscard]] QQuickItem *field(const char *name,
                                    const QString &typed = QString::fromLatin1(kTyped)) const
    {
        auto *const item = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        item->setProperty("text", typed);
        return item;
    }
};

enum class Ask { At, Before, After };

struct Item
{
    QString text;
    int start = 0;
    int end = 0;
};

Item askItem(QAccessibleTextInterface &text, Ask ask, int offset,
             QAccessible::TextBoundaryType boundary)
{
    Item item;
    item.text = ask == Ask::At ? text.textAtOffset(offset, boundary, &item.start, &item.end)
                : ask == Ask::Before
                    ? text.textBeforeOffset(offset, boundary, &item.start, &item.end)
                    : text.textAfterOffset(offset, boundary, &item.start, &item.end);
    return item;
}

// Every answer the text interface gives about the text, at every offset and boundary.
QStringList everyAnswer(QAccessibleInterface &accessible)
{
    QAccessibleTextInterface *const text = accessible.textInterface();
    QStringList answers{accessible.text(QAccessible::Value), text->text(0, text->characterCount()),
                        text->text(0, -1)};
    for (int offset = -1; offset <= text->characterCount() + 1; ++offset) {
        for (const auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            int start = 0;
            int end = 0;
            answers << text->textAtOffset(offset, boundary, &start, &end)
                    << text->textBeforeOffset(offset, boundary, &start, &end)
                    << text->textAfterOffset(offset, boundary, &start, &end);
        }
    }
    return answers;
}

bool holdsATypedCharacter(const QStringList &answers)
{
    const QString typed = QString::fromLatin1(kTyped);
    for (const QString &answer : answers) {
        for (const QChar c : answer) {
            if (typed.contains(c))
                return true;
        }
    }
    return false;
}

// Each hidden echo mode answers with its mask only, and keeps its name, role and the count a
// reader echoes; a field that shows its text reads as Qt reads it.
TEST(HiddenFieldAccessible, HiddenFieldsHandOutOnlyTheirMask)
{
    const Fields fields;
    const qsizetype typedLength = QString::fromLatin1(kTyped).size();
    const std::tuple<const char *, const char *, qsizetype> cases[] = {
        {"password", "PIN", typedLength},
        {"noEcho", "Key", 0},
        {"onEdit", "Edit", typedLength},
    };
    for (const auto &[name, accessibleName, count] : cases) {
        QAccessibleInterface *const accessible =
            QAccessible::queryAccessibleInterface(fields.field(name));
        ASSERT_NE(accessible, nullptr) << name;
        ASSERT_NE(accessible->textInterface(), nullptr) << name;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(accessibleName)) << name;
        EXPECT_EQ(accessible->role(), QAccessible::EditableText) << name;
        EXPECT_EQ(accessible->textInterface()->characterCount(), count) << name;
        EXPECT_FALSE(holdsATypedCharacter(everyAnswer(*accessible))) << name;
    }

    QAccessibleInterface *const shown =
        QAccessible::queryAccessibleInterface(fields.field("shown"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textInterface()->text(0, shown->textInterface()->characterCount()),
              QString::fromLatin1(kTyped));
}

// What a reader asks as the caret moves, answered in mask characters at the typed offsets; past
// either end, nothing.
TEST(HiddenFieldAccessible, AnswersByCharacterAtTheTypedOffsets)
{
    const Fields fields;
    QAccessibleInterface *const accessible =
        QAccessible::queryAccessibleInterface(fields.field("password"));
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface *const text = accessible->textInterface();
    const int count = text->characterCount();
    const QString whole = text->text(0, count);
    const QString one = whole.left(1);
    const std::tuple<Ask, int, QAccessible::TextBoundaryType, QString, int, int> cases[] = {
        {Ask::At, 0, QAccessible::CharBoundary, one, 0, 1},
        {Ask::At, count - 1, QAccessible::CharBoundary, one, count - 1, count},
        {Ask::At, count, QAccessible::CharBoundary, {}, -1, -1},
        {Ask::Before, 3, QAccessible::CharBoundary, one, 2, 3},
        {Ask::Before, 0, QAccessible::CharBoundary, {}, -1, -1},
        {Ask::After, 3, QAccessible::CharBoundary, one, 4, 5},
        {Ask::After, count - 1, QAccessible::CharBoundary, {}, -1, -1},
        {Ask::At, 4, QAccessible::WordBoundary, whole, 0, count},
        {Ask::At, -1, QAccessible::WordBoundary, whole, 0, count},
        {Ask::At, count, QAccessible::LineBoundary, whole, 0, count},
        {Ask::Before, count, QAccessible::WordBoundary, {}, -1, -1},
        {Ask::After, 0, QAccessible::LineBoundary, {}, -1, -1},
    };
    for (const auto &[ask, offset, boundary, answer, start, end] : cases) {
        const Item got = askItem(*text, ask, offset, boundary);
        const auto where = ::testing::Message() << "ask " << static_cast<int>(ask) << " at "
                                                << offset << " by " << boundary;
        EXPECT_EQ(got.text, answer) << where;
        EXPECT_EQ(got.start, start) << where;
        EXPECT_EQ(got.end, end) << where;
    }
}

// What a reader asks of a field that shows its text, by every kind of item. Asked at the end of
// the text (or at -1, which means the end), Qt's own search for a word or a sentence never
// returned, and the whole program hung with it.
TEST(HiddenFieldAccessible, ShownFieldsAnswerEveryItemOfText)
{
    const Fields fields;
    using B = QAccessible::TextBoundaryType;
    constexpr B kChar = QAccessible::CharBoundary;
    constexpr B kWord = QAccessible::WordBoundary;
    constexpr B kSentence = QAccessible::SentenceBoundary;
    constexpr B kLine = QAccessible::LineBoundary;
    struct Case
    {
        const char16_t *typed;
        Ask ask;
        int offset;
        B boundary;
        const char16_t *answer; // nullptr: no item, and both offsets -1
        int start = -1;
        int end = -1;
    };
    const Case cases[] = {
        // The questions that hung.
        {u"two words", Ask::At, 9, kWord, u"words", 4, 9},
        {u"two words", Ask::At, -1, kWord, u"words", 4, 9},
        {u"two words", Ask::At, 9, kSentence, u"two words", 0, 9},
        {u"two words", Ask::At, -1, kSentence, u"two words", 0, 9},
        {u"two words ", Ask::At, 10, kSentence, u"two words ", 0, 10},
        {u"Hi there. Next one!", Ask::At, 19, kSentence, u"Next one!", 10, 19},
        {u"a", Ask::At, 1, kWord, u"a", 0, 1},
        // A word takes the spaces and marks after it; what comes before the first is its own.
        {u"two words", Ask::At, 0, kWord, u"two ", 0, 4},
        {u"two words", Ask::At, 3, kWord, u"two ", 0, 4},
        {u"two words", Ask::At, 4, kWord, u"words", 4, 9},
        {u"two words", Ask::Before, 9, kWord, u"two ", 0, 4},
        {u"two words", Ask::Before, 6, kWord, u"two ", 0, 4},
        {u"two words", Ask::Before, 2, kWord, nullptr},
        {u"two words", Ask::After, 1, kWord, u"words", 4, 9},
        {u"two words", Ask::After, 4, kWord, nullptr},
        {u"two words", Ask::After, -1, kWord, nullptr},
        {u"two words ", Ask::At, 10, kWord, u"words ", 4, 10},
        {u"end.", Ask::At, 4, kWord, u"end.", 0, 4},
        {u"Hi there. Next one!", Ask::At, 8, kWord, u"there. ", 3, 10},
        {u"Hi there. Next one!", Ask::At, 19, kWord, u"one!", 15, 19},
        {u"  lead", Ask::At, 1, kWord, u"  ", 0, 2},
        {u"  lead", Ask::After, 0, kWord, u"lead", 2, 6},
        {u"...", Ask::At, 3, kWord, u"...", 0, 3},
        // A sentence takes the spaces after it.
        {u"Hi there. Next one!", Ask::At, 9, kSentence, u"Hi there. ", 0, 10},
        {u"Hi there. Next one!", Ask::Before, 19, kSentence, u"Hi there. ", 0, 10},
        {u"Hi there. Next one!", Ask::After, 0, kSentence, u"Next one!", 10, 19},
        {u"Hi there. Next one!", Ask::After, 12, kSentence, nullptr},
        // No character lies at the end; the one before it does. A combining mark is one with
        // the letter it marks.
        {u"two words", Ask::At, 0, kChar, u"t", 0, 1},
        {u"two words", Ask::At, 9, kChar, nullptr},
        {u"two words", Ask::Before, 9, kChar, u"s", 8, 9},
        {u"two words", Ask::Before, -1, kChar, u"s", 8, 9},
        {u"two words", Ask::Before, 0, kChar, nullptr},
        {u"two words", Ask::After, 8, kChar, nullptr},
        {u"e\u0301x", Ask::At, 0, kChar, u"e\u0301", 0, 2},
        {u"e\u0301x", Ask::After, 0, kChar, u"x", 2, 3},
        // A line takes its line break; paragraphs are lines; no boundary is the whole text.
        {u"two words", Ask::At, 9, kLine, u"two words", 0, 9},
        {u"two words", Ask::Before, 9, kLine, nullptr},
        {u"one\ntwo", Ask::At, 3, kLine, u"one\n", 0, 4},
        {u"one\ntwo", Ask::At, 4, QAccessible::ParagraphBoundary, u"two", 4, 7},
        {u"one\ntwo", Ask::Before, 7, kLine, u"one\n", 0, 4},
        {u"one\ntwo", Ask::After, 0, kLine, u"two", 4, 7},
        {u"a\r\nb", Ask::At, 1, kLine, u"a\r\n", 0, 3},
        {u"a\r\nb", Ask::After, 0, kLine, u"b", 3, 4},
        {u"two words", Ask::At, -1, QAccessible::NoBoundary, u"two words", 0, 9},
        {u"two words", Ask::After, 0, QAccessible::NoBoundary, nullptr},
        // Past either end, and in an empty field, nothing.
        {u"two words", Ask::At, 10, kWord, nullptr},
        {u"two words", Ask::At, -2, kWord, nullptr},
        {u"two words", Ask::Before, 10, kSentence, nullptr},
        {u"", Ask::At, 0, kWord, nullptr},
        {u"", Ask::At, -1, kSentence, nullptr},
        {u"", Ask::Before, 0, kChar, nullptr},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        QAccessibleInterface *const accessible =
            QAccessible::queryAccessibleInterface(fields.field("shown", typed));
        ASSERT_NE(accessible, nullptr);
        const Item got = askItem(*accessible->textInterface(), c.ask, c.offset, c.boundary);
        const auto where = ::testing::Message()
                           << "\"" << typed.toStdString() << "\" ask " << static_cast<int>(c.ask)
                           << " at " << c.offset << " by " << c.boundary;
        EXPECT_EQ(got.text, c.answer == nullptr ? QString() : QString::fromUtf16(c.answer))
            << where;
        EXPECT_EQ(got.start, c.start) << where;
        EXPECT_EQ(got.end, c.end) << where;
    }
}

// However a text is cut, its items read from the start by "at", then "after", are the whole text
// in order, each the text between its offsets, and "before" each one is the one read before it.
TEST(HiddenFieldAccessible, ItemsOfAShownFieldCoverItsTextInOrder)
{
    const Fields fields;
    for (const char16_t *const typed :
         {u"two words", u"  Hi there. Next one! ", u"a.b, c\nd", u"e\u0301 \u00e9t\u00e9"}) {
        const QString text = QString::fromUtf16(typed);
        QAccessibleInterface *const accessible =
            QAccessible::queryAccessibleInterface(fields.field("shown", text));
        ASSERT_NE(accessible, nullptr);
        QAccessibleTextInterface &interface = *accessible->textInterface();
        for (const auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
            const auto where = ::testing::Message()
                               << "\"" << text.toStdString() << "\" by " << boundary;
            QString read;
            Item previous{{}, -1, -1};
            Item item = askItem(interface, Ask::At, 0, boundary);
            // At most one item per character: a longer walk is a fault, not a slow text.
            for (qsizetype items = 0; item.start != -1 && items <= text.size(); ++items) {
                EXPECT_EQ(item.start, read.size()) << where;
                EXPECT_GT(item.end, item.start) << where;
                EXPECT_EQ(item.text, text.mid(item.start, item.end - item.start)) << where;
                const Item before = askItem(interface, Ask::Before, item.start, boundary);
                EXPECT_EQ(before.start, previous.start) << where;
                EXPECT_EQ(before.end, previous.end) << where;
                read += item.text;
                previous = item;
                item = askItem(interface, Ask::After, item.start, boundary);
            }
            EXPECT_EQ(read, text) << where;
        }
    }
}

// The echo mode is read at each question, not when the bus first asked.
TEST(HiddenFieldAccessible, FollowsTheEchoModeAsItChanges)
{
    const Fields fields;
    QQuickItem *const field = fields.field("shown");
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromLatin1(kTyped));
    field->setProperty("echoMode", 2); // TextInput.Password
    EXPECT_FALSE(holdsATypedCharacter(everyAnswer(*accessible)));
    field->setProperty("echoMode", 0); // TextInput.Normal
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromLatin1(kTyped));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
