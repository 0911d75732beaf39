/*
 * Checks fingerprint verification against a mocked fprintd: what the state of the reader answers,
 * how a verification ends, and when the prompt appears and goes. Each test gets a fresh mock
 * process and sets the scene by changing its properties over D-Bus. Helpers turn the callbacks of
 * the object under test into return values by running the event loop until they fire. The calls
 * recorded by the mock then show whether the reader was stopped and released.
 */
#include "fprintd_check.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tarnel;

namespace {

bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// A fingerprint service of our own on the test's private session bus.
class FprintdCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                       QStringLiteral("--template"), QStringLiteral(TARNEL_FAKE_FPRINTD)});
        // Tests must not begin before the name is on the bus: a missing service is itself a valid
        // case, answered with NoHardware, and would be mistaken for a wrong result.
        ASSERT_TRUE(waitUntil([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("net.reactivated.Fprint"));
        })) << service.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        // Some tests call this midway to take the service away, and it then runs again at the end.
        // The second time the process is already gone, and both calls return at once.
        service.kill();
        service.waitForFinished();
    }

    static void set(const char *path, const char *interface, const char *name,
                    const QVariant &value)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("net.reactivated.Fprint"), QString::fromLatin1(path),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        // The third argument of Set has the D-Bus type variant, hence the extra wrapping; a bare
        // bool or string would not match the method's signature.
        message << QString::fromLatin1(interface) << QString::fromLatin1(name)
                << QVariant::fromValue(QDBusVariant(value));
        // The call waits for the reply, so the new value is in force when the helper returns.
        ASSERT_EQ(QDBusConnection::sessionBus().call(message).type(), QDBusMessage::ReplyMessage);
    }

    static void setReader(const char *name, const QVariant &value)
    {
        set("/net/reactivated/Fprint/Device/0", "net.reactivated.Fprint.Device", name, value);
    }

    // How often the reader was asked to do something.
    static int calls(const char *method)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("net.reactivated.Fprint"),
            QStringLiteral("/net/reactivated/Fprint/Device/0"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetMethodCalls"));
        message << QString::fromLatin1(method);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
        // The mock replies with an array of one structure per recorded call. Only their number
        // matters, so each structure is opened and closed, which steps over it with its fields
        // unread. The count runs from the start of the mock, across all verifications of a test.
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        list.beginArray();
        while (!list.atEnd()) {
            list.beginStructure();
            list.endStructure();
            ++count;
        }
        list.endArray();
        return count;
    }

    std::optional<CanAuthenticate> ask()
    {
        std::optional<CanAuthenticate> answer;
        // A flag of its own, since the answer may itself be an empty optional and could not be
        // told from no answer yet.
        bool ended = false;
        check.canAuthenticate([&](std::optional<CanAuthenticate> given) {
            answer = given;
            ended = true;
        });
        EXPECT_TRUE(waitUntil([&] { return ended; }));
        return answer;
    }

    std::optional<Verification> verify(const std::function<void()> &whileWaiting = {})
    {
        std::optional<Verification> result;
        check.verify(QStringLiteral("Unlock to access data"),
                     [&](Verification given) { result = given; });
        // Runs right after the check was begun and before this helper processes any event, so a
        // callback that needs the reader to be at work has to wait for that itself.
        if (whileWaiting)
            whileWaiting();
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result;
    }

    QProcess service;
    // Built with the fixture, thus before SetUp() has started the service; it has to find the
    // service when asked and not when constructed.
    FprintdCheck check{QDBusConnection::sessionBus()};
};

} // namespace

TEST_F(FprintdCheckTest, ReaderStateGivesTheAnswer)
{
    // The steps take away one thing after another and put nothing back: first the enrolled prints,
    // then the reader, then the service. With the prints still missing at the third step,
    // NoHardware shows that a missing reader outranks missing prints.
    EXPECT_EQ(ask(), CanAuthenticate::Success);
    setReader("Enrolled", QStringList());
    EXPECT_EQ(ask(), CanAuthenticate::NoBiometricsEnrolled);
    set("/net/reactivated/Fprint/Manager", "net.reactivated.Fprint.Manager", "HasDevice", false);
    EXPECT_EQ(ask(), CanAuthenticate::NoHardware);
    TearDown(); // no service at all
    EXPECT_EQ(ask(), CanAuthenticate::NoHardware);
}

TEST_F(FprintdCheckTest, MatchNoMatchAndCancel)
{
    QStringList prompts;
    check.setPromptHandler([&](const QString &text) { prompts.append(text); });

    EXPECT_EQ(verify(), Verification::Confirmed);
    // The empty string is what takes the prompt down, so a complete check reports exactly two
    // texts.
    EXPECT_EQ(prompts, QStringList({QStringLiteral("Unlock to access data"), QString()}));

    setReader("Scenario", QStringLiteral("verify-no-match"));
    EXPECT_EQ(verify(), Verification::NoMatch);

    // The user cancels while the reader waits: the reader is stopped and released.
    setReader("Scenario", QStringLiteral("none"));
    EXPECT_EQ(verify([&] {
                  // This is the third verification of the test, after the match and the failed
                  // match, so the total for VerifyStart is 3 once the reader is really waiting.
                  // Cancelling earlier would try a different moment.
                  ASSERT_TRUE(waitUntil([] { return calls("VerifyStart") == 3; }));
                  check.cancel();
              }),
              Verification::UserCancel);
    // Three verifications, so three stops and three releases: the first two must have given the
    // reader back as well. This is waited for because the result may be reported before those
    // calls reach the mock.
    EXPECT_TRUE(waitUntil([] { return calls("Release") == 3 && calls("VerifyStop") == 3; }));
    EXPECT_EQ(prompts.last(), QString());
}

// The prompt is drawn only while a claimed reader waits for a finger; anything that ends the
// check before that leaves no trace on screen, not even a flash.
TEST_F(FprintdCheckTest, PromptOnlyForAClaimedReader)
{
    const QString prompt = QStringLiteral("Unlock to access data");
    // No row undoes what it arranged, so the order matters: the successful one has to come first
    // and the one that stops the service last.
    const std::tuple<const char *, std::function<void()>, Verification, QStringList> cases[] = {
        {"claimed", [] {}, Verification::Confirmed, {prompt, QString()}},
        {"claim refused",
         [] {
             setReader("ClaimError", QStringLiteral("net.reactivated.Fprint.Error.AlreadyInUse"));
         },
         Verification::Failed,
         {}},
        {"no reader",
         [] {
             set("/net/reactivated/Fprint/Manager", "net.reactivated.Fprint.Manager", "HasDevice",
                 false);
         },
         Verification::Failed,
         {}},
        {"no service", [this] { TearDown(); }, Verification::Failed, {}},
    };
    for (const auto &[name, arrange, expected, shown] : cases) {
        QStringList prompts;
        // Replaced in each round, because the previous handler refers to a list that ended with
        // its round.
        check.setPromptHandler([&](const QString &text) { prompts.append(text); });
        arrange();
        EXPECT_EQ(verify(), expected) << name;
        // An empty expected list means that the handler was not called at all, not even with the
        // empty text that takes a prompt down.
        EXPECT_EQ(prompts, shown) << name;
    }
}
