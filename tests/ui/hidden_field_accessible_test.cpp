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

    [[nodiscard]] QQuickItem *field(const char *name) const
    {
        auto *const item = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        item->setProperty("text", QString::fromLatin1(kTyped));
        return item;
    }
};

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
    enum class Ask { At, Before, After };
    const std::tuple<Ask, int, QAccessible::TextBoundaryType, QString, int, int> cases[] = {
        {Ask::At, 0, QAccessible::CharBoundary, one, 0, 1},
        {Ask::At, count - 1, QAccessible::CharBoundary, one, count - 1, count},
        {Ask::At, count, QAccessible::CharBoundary, {}, -1, -1},
        {Ask::Before, 3, QAccessible::CharBoundary, one, 2, 3},
        {Ask::Before, 0, QAccessible::CharBoundary, {}, -1, -1},
        {Ask::After, 3, QAccessible::CharBoundary, one, 4, 5},
        {Ask::After, count - 1, QAccessible::CharBoundary, {}, -1, -1},
        {Ask::At, 4, QAccessible::WordBoundary, whole, 0, count},
        {Ask::At, count, QAccessible::LineBoundary, whole, 0, count},
        {Ask::Before, count, QAccessible::WordBoundary, {}, -1, -1},
        {Ask::After, 0, QAccessible::LineBoundary, {}, -1, -1},
    };
    for (const auto &[ask, offset, boundary, answer, start, end] : cases) {
        int gotStart = 0;
        int gotEnd = 0;
        const QString got =
            ask == Ask::At       ? text->textAtOffset(offset, boundary, &gotStart, &gotEnd)
            : ask == Ask::Before ? text->textBeforeOffset(offset, boundary, &gotStart, &gotEnd)
                                 : text->textAfterOffset(offset, boundary, &gotStart, &gotEnd);
        const auto where = ::testing::Message() << "ask " << static_cast<int>(ask) << " at "
                                                << offset << " by " << boundary;
        EXPECT_EQ(got, answer) << where;
        EXPECT_EQ(gotStart, start) << where;
        EXPECT_EQ(gotEnd, end) << where;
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
