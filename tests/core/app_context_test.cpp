#include "app_context.h"
#include "fake_services.h"
#include "pin_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarnel;

TEST(AppContext, StartsLockedAndRefusesMissingServices)
{
    test::FakeServices fakes;
    AppContext context(fakes.services());
    EXPECT_TRUE(context.pin().pin().isEmpty());

    PlatformServices partial = fakes.services();
    partial.clock.reset();
    EXPECT_THROW(AppContext{partial}, std::invalid_argument);
}

// Logout, Delete, the desktop's lock and quit all end here: nothing read under the PIN stays.
TEST(AppContext, TheLockForgetsThePinTheAccountsAndOurCodeOnce)
{
    test::FakeServices fakes;
    AppContext context(fakes.services());
    QSignalSpy locked(&context, &AppContext::locked);
    const auto unlock = [&] {
        context.pin().setPin(QStringLiteral("1234"));
        context.accounts().insert(AccountRecord::create(QStringLiteral("abc123xyz"),
                                                        QStringLiteral("JBSWY3DPEHPK3PXP"),
                                                        QStringLiteral("GitHub"), QString(), 0));
        fakes.clipboard->copySecret(QStringLiteral("123456"));
    };

    unlock();
    fakes.session->lock();
    EXPECT_TRUE(context.pin().pin().isEmpty());
    EXPECT_TRUE(context.accounts().records().empty());
    EXPECT_TRUE(fakes.clipboard->held.isEmpty());
    EXPECT_EQ(locked.count(), 1);
    // Locked already: the desktop's next lock has nothing to end.
    fakes.session->lock();
    EXPECT_EQ(locked.count(), 1);

    unlock();
    context.lock();
    EXPECT_TRUE(context.pin().pin().isEmpty());
    EXPECT_TRUE(context.accounts().records().empty());
    EXPECT_TRUE(fakes.clipboard->held.isEmpty());
    EXPECT_EQ(locked.count(), 2);
}

TEST(DocumentsDirectory, CreatedPrivate)
{
    test::FakeServices fakes;
    const QString nested = fakes.folder.path() + QStringLiteral("/a/b");
    const FixedDocumentsDirectory documents(nested);
    EXPECT_EQ(documents.path(), nested);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(nested).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A file or link from another start waits for the PIN, across a lock, and is shown once.
TEST(AppContext, HandOverWaitsWhileLockedAndIsTakenOnce)
{
    test::FakeServices fakes;
    AppContext context(fakes.services());
    QSignalSpy waiting(&context, &AppContext::handOverWaiting);
    const HandOver link{HandOver::Kind::Link, QStringLiteral("otpauth://totp/a?secret=A")};
    const HandOver file{HandOver::Kind::File, QStringLiteral("/home/someone/export.json")};

    context.handOver(link);
    EXPECT_EQ(waiting.count(), 1);
    EXPECT_FALSE(context.takeHandOver()) << "taken while locked";
    // The newer one replaces the one that waits.
    context.handOver(file);
    EXPECT_EQ(waiting.count(), 2);

    context.pin().setPin(QStringLiteral("1234"));
    const std::optional<HandOver> taken = context.takeHandOver();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->kind, HandOver::Kind::File);
    EXPECT_EQ(taken->value, file.value);
    EXPECT_FALSE(context.takeHandOver()) << "taken twice";

    // One that comes while locked outlives the lock, and waits for the next unlock.
    context.lock();
    context.handOver(link);
    context.lock();
    EXPECT_FALSE(context.takeHandOver());
    context.pin().setPin(QStringLiteral("1234"));
    const std::optional<HandOver> afterUnlock = context.takeHandOver();
    ASSERT_TRUE(afterUnlock);
    EXPECT_EQ(afterUnlock->kind, HandOver::Kind::Link);
    EXPECT_EQ(afterUnlock->value, link.value);
}

// The PIN typed again before the accounts leave: the stored token's check, as at unlock, and one
// confirmation lets one way out through.
TEST(AppContext, APinConfirmedAgainLetsOneWayOutThrough)
{
    test::FakeServices fakes;
    AppContext context(fakes.services());
    KeyValueStore &settings = context.settings();
    while (!PinSettings(settings).isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    PinSettings(settings).setPinToken(context.envelope().setupPasswordPin(QStringLiteral("1234")));
    EXPECT_FALSE(context.confirmPin(QStringLiteral("1234"))) << "locked";
    EXPECT_FALSE(context.takePinConfirmation());

    context.pin().setPin(QStringLiteral("1234"));
    // The envelope reads an empty password as the current PIN: typed, it is no PIN.
    const std::pair<const char *, bool> cases[] = {
        {"", false}, {"4321", false}, {"12345", false}, {"123", false}, {"1234", true}};
    for (const auto &[typed, right] : cases) {
        EXPECT_EQ(context.confirmPin(QString::fromLatin1(typed)), right) << typed;
        EXPECT_EQ(context.takePinConfirmation(), right) << typed;
        EXPECT_FALSE(context.takePinConfirmation()) << typed << ": taken twice";
    }

    // A wrong PIN after the right one, and the lock, take the confirmation back.
    ASSERT_TRUE(context.confirmPin(QStringLiteral("1234")));
    EXPECT_FALSE(context.confirmPin(QStringLiteral("0000")));
    EXPECT_FALSE(context.takePinConfirmation());
    ASSERT_TRUE(context.confirmPin(QStringLiteral("1234")));
    context.lock();
    EXPECT_FALSE(context.takePinConfirmation());
}

// No account leaves while locked; unlocked and with no transfer running, they may, unsaid.
TEST(AppContext, AccountsMayLeaveOnlyWhileUnlocked)
{
    test::FakeServices fakes;
    AppContext context(fakes.services());
    EXPECT_FALSE(context.accountsMayLeave());
    context.pin().setPin(QStringLiteral("1234"));
    EXPECT_TRUE(context.accountsMayLeave());
    EXPECT_TRUE(fakes.notifier->notices.isEmpty());
}
