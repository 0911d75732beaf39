#include "clock_check.h"
#include "timedate_clock_sync.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace tarnel;

namespace {

const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kMay = QStringLiteral("Your clock may be off: codes may be refused");

bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(15000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

bool registered()
{
    return QDBusConnection::systemBus().interface()->isServiceRegistered(kTimedate).value();
}

QDBusMessage call(const QString &interface, const char *method, const QVariantList &arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(kTimedate, kPath, interface, QLatin1String(method));
    message.setArguments(arguments);
    return QDBusConnection::systemBus().call(message);
}

// Every warning and worse that Qt or we print while it is installed.
class LoggedProblems
{
public:
    LoggedProblems() : _previous(qInstallMessageHandler(&LoggedProblems::handle))
    {
        collected().clear();
    }
    ~LoggedProblems() { qInstallMessageHandler(_previous); }
    LoggedProblems(const LoggedProblems &) = delete;
    LoggedProblems &operator=(const LoggedProblems &) = delete;

    [[nodiscard]] static QStringList &collected()
    {
        static QStringList problems;
        return problems;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            collected().append(message);
    }

    QtMessageHandler _previous;
};

// systemd's time service as python-dbusmock's template stands in for it, on the private system
// bus, with one method more that changes the synchronised state without a signal, as the real
// service does when the time daemon catches up.
class FakeTimedate
{
public:
    explicit FakeTimedate(bool synchronised)
    {
        _process.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                        QStringLiteral("--template"), QStringLiteral("timedated"),
                        QStringLiteral("-p"),
                        synchronised ? QStringLiteral("{\"NTP\": true}")
                                     : QStringLiteral("{\"NTP\": false}")});
        EXPECT_TRUE(waitUntil(registered)) << _process.readAllStandardError().toStdString();
        const QDBusMessage added =
            call(QStringLiteral("org.freedesktop.DBus.Mock"), "AddMethod",
                 {kTimedate, QStringLiteral("QuietlySynchronise"), QStringLiteral("b"), QString(),
                  QStringLiteral("self.props['%1']['NTPSynchronized'] = args[0]").arg(kTimedate)});
        EXPECT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    }

    ~FakeTimedate()
    {
        _process.kill();
        _process.waitForFinished();
        // The bus drops the name a moment later; the next test must not reach the dead one.
        EXPECT_TRUE(waitUntil([] { return !registered(); }));
    }
    FakeTimedate(const FakeTimedate &) = delete;
    FakeTimedate &operator=(const FakeTimedate &) = delete;

    // Through the properties interface, which tells every listener.
    static void set(const char *property, bool value)
    {
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties"), "Set",
                 {kTimedate, QLatin1String(property), QVariant::fromValue(QDBusVariant(value))});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    static void setQuietly(bool synchronised)
    {
        const QDBusMessage reply = call(kTimedate, "QuietlySynchronise", {synchronised});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

private:
    QProcess _process;
};

// The program's side: the service and the home screen's line that follows it.
struct Watching
{
    Watching()
        : sync(std::make_shared<TimedateClockSync>()), check(sync),
          answered(waitUntil([this] { return sync->answers() > 0; }))
    {}

    std::shared_ptr<TimedateClockSync> sync;
    ClockCheck check;
    bool answered;
};

} // namespace

TEST(TimedateClockSyncTest, TheLineFollowsTheSystemsWord)
{
    const FakeTimedate service(false);
    Watching watching;
    ASSERT_TRUE(watching.answered);
    EXPECT_EQ(watching.sync->synchronised(), std::optional<bool>(false));
    EXPECT_EQ(watching.check.warning(), kMay);

    ASSERT_NO_FATAL_FAILURE(FakeTimedate::set("NTPSynchronized", true));
    EXPECT_TRUE(waitUntil([&] { return watching.check.warning().isEmpty(); }));
    EXPECT_EQ(watching.sync->synchronised(), std::optional<bool>(true));

    ASSERT_NO_FATAL_FAILURE(FakeTimedate::set("NTPSynchronized", false));
    EXPECT_TRUE(waitUntil([&] { return watching.check.warning() == kMay; }));
}

TEST(TimedateClockSyncTest, ReadsAgainWhenASignalLeavesTheStateOutOrWhenAsked)
{
    const FakeTimedate service(true);
    Watching watching;
    ASSERT_TRUE(watching.answered);
    EXPECT_EQ(watching.sync->synchronised(), std::optional<bool>(true));
    EXPECT_TRUE(watching.check.warning().isEmpty());

    // Turning time synchronisation off is signalled as NTP alone.
    ASSERT_NO_FATAL_FAILURE(FakeTimedate::setQuietly(false));
    ASSERT_NO_FATAL_FAILURE(FakeTimedate::set("NTP", false));
    EXPECT_TRUE(waitUntil([&] { return watching.check.warning() == kMay; }));

    // The time daemon caught up, which the service signals to nobody.
    ASSERT_NO_FATAL_FAILURE(FakeTimedate::setQuietly(true));
    const int before = watching.sync->answers();
    watching.check.refresh();
    ASSERT_TRUE(waitUntil([&] { return watching.sync->answers() > before; }));
    EXPECT_TRUE(watching.check.warning().isEmpty());
}

TEST(TimedateClockSyncTest, WithoutTheServiceOrABusNothingIsShownNorLogged)
{
    const LoggedProblems problems;
    {
        Watching watching;
        ASSERT_TRUE(watching.answered);
        EXPECT_EQ(watching.sync->synchronised(), std::nullopt);
        EXPECT_TRUE(watching.check.warning().isEmpty());
        watching.check.refresh();
        QCoreApplication::processEvents();
    }
    {
        const auto sync =
            std::make_shared<TimedateClockSync>(QDBusConnection(QStringLiteral("none")));
        const ClockCheck check(sync);
        sync->refresh();
        QCoreApplication::processEvents();
        EXPECT_EQ(sync->synchronised(), std::nullopt);
        EXPECT_TRUE(check.warning().isEmpty());
    }
    EXPECT_EQ(LoggedProblems::collected(), QStringList());
}
