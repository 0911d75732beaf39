#include "app_context.h"
#include "fake_services.h"
#include "main.h"
#include "pin_settings.h"
#include "qml_context.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tarnel;

namespace {

constexpr auto kPin = "1234";

bool waitFor(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(10'000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The program's screens over fakes, unlocked, with one readable account and whatever a test
// puts beside it in the account folder.
class AccountFolderTest : public ::testing::Test
{
protected:
    AccountFolderTest()
    {
        install(engine, fakes.services());
        context = installedContext(&engine);
        context->pin().setPin(QString::fromLatin1(kPin));
        EXPECT_TRUE(context->accountStore().save(
            AccountRecord::create(QStringLiteral("good00001"), QStringLiteral("JBSWY3DPEHPK3PXP"),
                                  QStringLiteral("GitHub"), QStringLiteral("me@example.com"), 0)));
    }

    [[nodiscard]] QString accountFolder() const
    {
        return fakes.folder.path() + QStringLiteral("/tarnel_auth");
    }

    // Entries that hold no account file we can read: a folder and one over the size bound.
    QStringList spoil()
    {
        EXPECT_TRUE(QDir(accountFolder()).mkdir(QStringLiteral("aaaaaaaa2")));
        QFile huge(accountFolder() + QStringLiteral("/bbbbbbbb3"));
        EXPECT_TRUE(huge.open(QIODevice::WriteOnly));
        EXPECT_TRUE(huge.write(QByteArray(64 * 1024 + 1, ' ')));
        return {accountFolder() + QStringLiteral("/aaaaaaaa2"),
                accountFolder() + QStringLiteral("/bbbbbbbb3")};
    }

    std::unique_ptr<QObject> create(const char *type)
    {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import App\n") + type + " {}\n",
                          QUrl(QStringLiteral("qrc:/AccountFolderTest.qml")));
        std::unique_ptr<QObject> made(component.create());
        EXPECT_NE(made, nullptr) << component.errorString().toStdString();
        return made;
    }

    test::FakeServices fakes;
    QQmlEngine engine;
    AppContext *context = nullptr;
};

TEST_F(AccountFolderTest, TheHomeScreenSaysOnceThatAccountFilesCannotBeRead)
{
    const QStringList unreadable = spoil();
    const std::unique_ptr<QObject> home = create("HomeScreen");
    ASSERT_TRUE(waitFor([&] { return !fakes.notifier->notices.isEmpty(); }));
    const QStringList said{QStringLiteral("alert: 2 account files cannot be read, so their "
                                          "accounts are not listed; the first: ") +
                           unreadable.front()};
    EXPECT_EQ(fakes.notifier->notices, said);
    EXPECT_EQ(context->accounts().records().size(), 1u);

    // Later documents come and go without a word more.
    bool added = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        home.get(), "add", Q_RETURN_ARG(bool, added), Q_ARG(QString, QStringLiteral("GEZDGNBV")),
        Q_ARG(QString, QStringLiteral("Example")), Q_ARG(QString, QString())));
    ASSERT_TRUE(added);
    ASSERT_TRUE(waitFor([&] { return context->accounts().records().size() == 2; }));
    EXPECT_EQ(fakes.notifier->notices,
              said + QStringList{QStringLiteral("Account added successfully")});

    // One file alone is named as one.
    ASSERT_TRUE(QDir(unreadable.front()).removeRecursively());
    fakes.notifier->notices.clear();
    const std::unique_ptr<QObject> again = create("HomeScreen");
    ASSERT_TRUE(waitFor([&] { return !fakes.notifier->notices.isEmpty(); }));
    EXPECT_EQ(fakes.notifier->notices,
              QStringList{QStringLiteral("alert: An account file cannot be read, so its account "
                                         "is not listed: ") +
                          unreadable.back()});
}

TEST_F(AccountFolderTest, NoFileForAnotherAppIsSavedWhileAnAccountFileCannotBeRead)
{
    KeyValueStore &settings = context->settings();
    ASSERT_TRUE(waitFor([&] { return settings.isReady(); }));
    PinSettings(settings).setPinToken(
        context->envelope().setupPasswordPin(QString::fromLatin1(kPin)));
    const std::unique_ptr<QObject> home = create("HomeScreen");
    ASSERT_TRUE(waitFor([&] { return context->accounts().records().size() == 1; }));
    const QStringList unreadable = spoil();
    const std::unique_ptr<QObject> saver = create("SaveForApp");
    const QString target = fakes.folder.path() + QStringLiteral("/links.txt");

    const auto save = [&] {
        fakes.notifier->notices.clear();
        bool started = false;
        EXPECT_TRUE(context->confirmPin(QString::fromLatin1(kPin)));
        EXPECT_TRUE(QMetaObject::invokeMethod(saver.get(), "start", Q_RETURN_ARG(bool, started)));
        EXPECT_TRUE(started);
        EXPECT_TRUE(QMetaObject::invokeMethod(saver.get(), "savePlain",
                                              Q_ARG(QUrl, QUrl::fromLocalFile(target))));
        EXPECT_TRUE(waitFor([&] { return !fakes.notifier->notices.isEmpty(); }));
    };
    save();
    EXPECT_EQ(fakes.notifier->notices,
              QStringList{QStringLiteral("alert: The file was not saved, because an account file "
                                         "cannot be read: ") +
                          unreadable.front()});
    EXPECT_FALSE(QFile::exists(target));

    // With the folder whole again, the same save goes through.
    ASSERT_TRUE(QDir(unreadable.front()).removeRecursively());
    ASSERT_TRUE(QFile::remove(unreadable.back()));
    save();
    EXPECT_EQ(fakes.notifier->notices, QStringList{QStringLiteral("Saved for another app")});
    EXPECT_TRUE(QFile::exists(target));
}

} // namespace
