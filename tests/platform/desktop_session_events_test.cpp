/*
 * Checks which D-Bus signals from logind and the screen savers count as a lock, and that those of
 * other sessions, wake-ups and screen savers going off do not. Python dbusmock processes play the
 * services, and the tests tell them over D-Bus what to emit. Each measurement sends the signal in
 * question and then one known to lock, so the count is 2 if the first was a lock and 1 if not.
 * Services and sessions are set up before the listener is created, except where a late start is
 * the point of the test.
 */
#include "desktop_session_events.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace tarnel;

namespace {

// The 15 seconds are only an upper bound. The condition is tried once more after the deadline, so
// one met during the last round of events still counts.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(15000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// Notes that a signal reached this process: the test's own connections share the ones under test,
// so once it is seen, every signal sent before it by the same sender has been delivered as well.
class SignalSeen : public QObject
{
    Q_OBJECT

public:
    bool seen = false;

public slots:
    // Takes no arguments, so it can be connected to a signal of whatever signature: Qt drops the
    // arguments a slot does not ask for.
    void mark() { seen = true; }
};

enum class Bus { Session, System };

QDBusConnection connection(Bus bus)
{
    // Qt hands out the same shared connection on each call. The spy's order argument rests on
    // this: its subscription sits on the very connection returned here.
    return bus == Bus::Session ? QDBusConnection::sessionBus() : QDBusConnection::systemBus();
}

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kFreedesktop = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kGnome = QStringLiteral("org.gnome.ScreenSaver");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

QString sessionPath(const char *id)
{
    // The id goes into the path as it stands, so it may hold only letters, digits and underscores,
    // which is what D-Bus allows in a path element.
    return QStringLiteral("/org/freedesktop/login1/session/") + QLatin1String(id);
}

// One signal a stand-in service sends, through its mock's EmitSignal.
struct Signal
{
    Bus bus;
    QString service;
    QString path;
    QString interface;
    QString member;
    // Has to describe `arguments` exactly: "b" goes with one bool, and an empty signature with an
    // empty list.
    QString signature;
    QVariantList arguments;
};

Signal screenSaver(const QString &service, const QString &path, bool active)
{
    // The screen savers use their service name as the interface name too, so `service` fills both
    // fields. The path is separate because the freedesktop one is tried at two paths.
    return {Bus::Session,        service, path, service, QStringLiteral("ActiveChanged"),
            QStringLiteral("b"), {active}};
}

Signal prepareForSleep(bool starting)
{
    // True announces that sleep is about to start, false that the machine has woken up. The signal
    // comes from the manager object and names no session, which makes it usable after a signal of
    // any session.
    return {Bus::System,
            kLogind,
            kLogindPath,
            QStringLiteral("org.freedesktop.login1.Manager"),
            QStringLiteral("PrepareForSleep"),
            QStringLiteral("b"),
            {starting}};
}

Signal sessionLock(const char *id)
{
    return {Bus::System,
            kLogind,
            sessionPath(id),
            QStringLiteral("org.freedesktop.login1.Session"),
            QStringLiteral("Lock"),
            QString(),
            {}};
}

Signal sessionChanged(const char *id, const char *property, bool value)
{
    // The three arguments are the interface whose properties changed, a map of new values and a
    // list of names without values. With "LockedHint" and true the map holds just that one pair,
    // and the last list stays empty.
    return {Bus::System,
            kLogind,
            sessionPath(id),
            QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"),
            QStringLiteral("sa{sv}as"),
            {QStringLiteral("org.freedesktop.login1.Session"),
             QVariantMap{{QLatin1String(property), value}}, QStringList()}};
}

// Blocks until the service replies and hands back the reply as it is, errors included; the caller
// has to look at its type.
QDBusMessage callMock(Bus bus, const QString &service, const QString &path, const char *method,
                      const QVariantList &arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, kMockInterface, QLatin1String(method));
    message.setArguments(arguments);
    return connection(bus).call(message);
}

void send(const Signal &signal)
{
    // The argument list is wrapped into a single QVariant so that it travels as the fourth
    // argument of EmitSignal, an array, and is not spread out over several.
    const QDBusMessage reply = callMock(
        signal.bus, signal.service, signal.path, "EmitSignal",
        {signal.interface, signal.member, signal.signature, QVariant::fromValue(signal.arguments)});
    // A fatal failure leaves only this function. The caller goes on, with the failure recorded
    // against the test.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// The stand-in services, on the test's private buses.
class Services
{
public:
    ~Services()
    {
        for (const Running &service : _running) {
            // Each process is ended and reaped before its name is watched, since the bus gives up
            // the name only when the owner's connection closes.
            service.process->kill();
            service.process->waitForFinished();
            // The bus drops the name a moment later; the next test must not reach the dead one.
            EXPECT_TRUE(waitUntil([&] {
                return !connection(service.bus)
                            .interface()
                            ->isServiceRegistered(service.name)
                            .value();
            }));
        }
    }

    void start(Bus bus, const QString &name, const QStringList &arguments)
    {
        // The entry is added before the process starts, so the destructor cleans up even after a
        // failed start. The reference into the vector stays valid because nothing else is added
        // until this function returns.
        auto &process =
            _running.emplace_back(Running{bus, name, std::make_unique<QProcess>()}).process;
        process->start(QStringLiteral("/usr/bin/python3"),
                       QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
        // A started process is not yet a service: only the name on the bus shows that it can be
        // called. If it does not appear in time, the Python error output goes into the failure
        // message.
        ASSERT_TRUE(waitUntil([&] {
            return connection(bus).interface()->isServiceRegistered(name).value();
        })) << process->readAllStandardError().toStdString();
    }

    void startLogind()
    {
        start(Bus::System, kLogind, {QStringLiteral("--template"), QStringLiteral("logind")});
    }

    void startGnome()
    {
        start(Bus::Session, kGnome,
              {QStringLiteral("--template"), QStringLiteral("gnome_screensaver")});
    }

    void startFreedesktop()
    {
        // The build has to define TARNEL_FAKE_SCREENSAVER as a string literal; QStringLiteral
        // accepts nothing else.
        start(Bus::Session, kFreedesktop,
              {QStringLiteral("--template"), QStringLiteral(TARNEL_FAKE_SCREENSAVER)});
    }

    static void addSession(const char *id)
    {
        // Needs a running logind mock. The session gets the user id of this process, cast to uint
        // because D-Bus treats signed and unsigned integers as different types.
        const QDBusMessage reply =
            callMock(Bus::System, kLogind, kLogindPath, "AddSession",
                     {QLatin1String(id), QStringLiteral("seat0"), static_cast<uint>(::getuid()),
                      QStringLiteral("someone"), true});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

private:
    struct Running
    {
        Bus bus;
        QString name;
        // Held by pointer since a QProcess can be neither copied nor moved, while the vector moves
        // its entries when it grows.
        std::unique_ptr<QProcess> process;
    };
    std::vector<Running> _running;
};

// Listens as the program does, counting the locks it hears.
struct Listener
{
    // The handler captures `this`, so a Listener has to stay where it was built. It is set before
    // the wait, so a lock heard during start-up is counted too, and no test sends a signal before
    // the constructor is done.
    Listener()
    {
        events.onLock([this] { ++locks; });
        EXPECT_TRUE(waitUntil([this] { return events.ready(); }));
    }

    DesktopSessionEvents events;
    int locks = 0;
};

// Sends `signal`, then `after` from the same service, and tells how many locks were heard once
// `after` has arrived: no fixed wait decides that nothing came.
int locksThrough(Listener &listener, const Signal &signal, const Signal &after)
{
    SignalSeen spy;
    // Connected before anything is sent, with an empty service name that accepts any sender. The
    // spy is local, and its subscription ends with it, so one call's spy does not hear the next
    // call's signals.
    EXPECT_TRUE(connection(after.bus).connect(QString(), after.path, after.interface, after.member,
                                              &spy, SLOT(mark())));
    const int before = listener.locks;
    send(signal);
    send(after);
    // Spy and listener receive `after` separately, so the mark alone does not prove that the
    // listener has had its turn. As `after` is known to lock, at least one lock is certain to be
    // due, and the wait can ask for it.
    EXPECT_TRUE(waitUntil([&] { return spy.seen && listener.locks > before; }));
    QCoreApplication::processEvents(); // the same signal's delivery to the listener, if queued
    return listener.locks - before;
}

class DesktopSessionEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each start is checked on its own, so that the first service that fails ends the set-up;
        // googletest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(services.startLogind());
        ASSERT_NO_FATAL_FAILURE(services.startGnome());
        ASSERT_NO_FATAL_FAILURE(services.startFreedesktop());
    }

    Services services;
};

} // namespace

TEST_F(DesktopSessionEventsTest, EachSourceOfALockIsHeardAndOnlyThose)
{
    ASSERT_NO_FATAL_FAILURE(Services::addSession("mine"));
    ASSERT_NO_FATAL_FAILURE(Services::addSession("other"));
    // logind answers with our session only when asked about this very process.
    const QDBusMessage added =
        callMock(Bus::System, kLogind, kLogindPath, "AddMethod",
                 {QStringLiteral("org.freedesktop.login1.Manager"),
                  QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                  QStringLiteral("ret = dbus.ObjectPath('%1' if args[0] == %2 else '%3')")
                      .arg(sessionPath("mine"))
                      .arg(::getpid())
                      .arg(sessionPath("other"))});
    // The body just installed is Python. With process id 4711 it gives the path of "mine" if
    // args[0] == 4711 and that of "other" for any different id, so asking about the wrong process
    // would make the listener follow the wrong session, and the rows below would show it.
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();

    const QString freedesktopPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    const QString kdePath = QStringLiteral("/ScreenSaver");
    const QString gnomePath = QStringLiteral("/org/gnome/ScreenSaver");
    struct Case
    {
        const char *name;
        Signal signal;
        // From the same service, known to lock, and heard whatever the session: once it has
        // arrived, so has everything sent before it.
        Signal after;
        // Whether `signal` alone counts as a lock; `after` is not included.
        bool locks;
    };
    // The rows run in this order against one listener. Several send the same "on" signal twice and
    // expect two locks, so a repeated signal counts again without an "off" in between. The logind
    // rows all end with the sleep signal, as it comes from the same service and depends on no
    // session.
    const Case cases[] = {
        {"freedesktop screen saver on", screenSaver(kFreedesktop, freedesktopPath, true),
         screenSaver(kFreedesktop, freedesktopPath, true), true},
        {"freedesktop screen saver on at /ScreenSaver", screenSaver(kFreedesktop, kdePath, true),
         screenSaver(kFreedesktop, freedesktopPath, true), true},
        {"freedesktop screen saver off", screenSaver(kFreedesktop, freedesktopPath, false),
         screenSaver(kFreedesktop, freedesktopPath, true), false},
        {"GNOME screen saver on", screenSaver(kGnome, gnomePath, true),
         screenSaver(kGnome, gnomePath, true), true},
        {"GNOME screen saver off", screenSaver(kGnome, gnomePath, false),
         screenSaver(kGnome, gnomePath, true), false},
        {"logind locks our session", sessionLock("mine"), prepareForSleep(true), true},
        {"logind locks another session", sessionLock("other"), prepareForSleep(true), false},
        {"our session's LockedHint true", sessionChanged("mine", "LockedHint", true),
         prepareForSleep(true), true},
        {"our session's LockedHint false", sessionChanged("mine", "LockedHint", false),
         prepareForSleep(true), false},
        {"our session idle", sessionChanged("mine", "IdleHint", true), prepareForSleep(true),
         false},
        {"another session's LockedHint true", sessionChanged("other", "LockedHint", true),
         prepareForSleep(true), false},
        {"about to sleep", prepareForSleep(true), prepareForSleep(true), true},
        {"woken up", prepareForSleep(false), prepareForSleep(true), false},
    };

    Listener listener;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // For "logind locks our session" the Lock and the sleep after it make 2; for another
        // session only the sleep counts, which makes 1.
        EXPECT_EQ(locksThrough(listener, test.signal, test.after), test.locks ? 2 : 1);
    }
}

TEST_F(DesktopSessionEventsTest, WithoutASessionOfItsOwnFollowsTheUsersSession)
{
    // logind here knows no session for this process; the user's session is the one it picks.
    ASSERT_NO_FATAL_FAILURE(Services::addSession("auto"));
    Listener listener;
    // Both the Lock and the sleep must count. If the listener had not settled on the session
    // "auto", only the sleep would be heard and the result would be 1.
    EXPECT_EQ(locksThrough(listener, sessionLock("auto"), prepareForSleep(true)), 2);
}

TEST(DesktopSessionEventsWithoutServices, HearsNothingAndThenServicesThatStartLater)
{
    {
        // No bus at all.
        DesktopSessionEvents events{QDBusConnection(QStringLiteral("none")),
                                    QDBusConnection(QStringLiteral("none"))};
        // A connection name that was not opened gives an unconnected bus. ready() has to hold even
        // then, or whoever waits for it would wait in vain.
        EXPECT_TRUE(events.ready());
    }

    Listener listener;
    QCoreApplication::processEvents();
    // The absence of every service must not be taken for a lock.
    EXPECT_EQ(listener.locks, 0);

    Services services;
    ASSERT_NO_FATAL_FAILURE(services.startGnome());
    const Signal gnomeOn = screenSaver(kGnome, QStringLiteral("/org/gnome/ScreenSaver"), true);
    // The listener subscribed before this service existed and is not rebuilt, so hearing both
    // signals shows that a late start is enough. The same holds for logind below, which has no
    // session here and needs none for the sleep signal.
    EXPECT_EQ(locksThrough(listener, gnomeOn, gnomeOn), 2);
    ASSERT_NO_FATAL_FAILURE(services.startLogind());
    EXPECT_EQ(locksThrough(listener, prepareForSleep(true), prepareForSleep(true)), 2);
}

#include "desktop_session_events_test.moc"
