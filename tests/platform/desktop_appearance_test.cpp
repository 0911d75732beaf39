/*
 * Checks that a dark or light verdict follows the desktop portal's color-scheme setting, and the
 * application palette when no portal is there. A fake portal on a connection of its own answers
 * reads and emits change signals, and the object under test reacts to both. All of it runs on one
 * thread, so a test has to turn the event loop itself: one helper polls a condition, another
 * flushes what is still on its way. Tests that need the portal create it before the appearance
 * object, so that it can be asked from the start.
 */
#include "desktop_appearance.h"
#include "desktop_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPalette>
#include <functional>
#include <gtest/gtest.h>

using tarnel::DesktopAppearance;

namespace {

const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

// The desktop portal's settings, as far as the appearance goes, on this test's private bus.
// It has a connection of its own, as the real portal is another client of the bus.
class FakePortal : public QObject
{
    Q_OBJECT
    // moc takes only a literal here: portal::settingsInterface().
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortal(uint scheme)
        : _scheme(scheme),
          _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal")))
    {
        // The object goes up before the name: as soon as the name is owned a client may call, and
        // the path has to answer by then.
        _bus.registerObject(tarnel::portal::path(), this, QDBusConnection::ExportAllSlots);
        _bus.registerService(tarnel::portal::service());
    }
    // The connection is kept by Qt under its name "portal" and outlives this object, so the
    // service name and the path must be given back here. Otherwise they would still be taken in
    // the next test, including the one that wants no portal.
    ~FakePortal() override
    {
        _bus.unregisterService(tarnel::portal::service());
        _bus.unregisterObject(tarnel::portal::path());
    }

    void change(const QString &changedGroup, const QString &changedKey, uint scheme)
    {
        // Stored before the signal leaves, so that a Read made in answer to it already gets the
        // new value.
        _scheme = scheme;
        QDBusMessage signal =
            QDBusMessage::createSignal(tarnel::portal::path(), tarnel::portal::settingsInterface(),
                                       QStringLiteral("SettingChanged"));
        signal << changedGroup << changedKey << QVariant::fromValue(QDBusVariant(scheme));
        _bus.send(signal);
    }

public slots:
    // Read answers with the value wrapped in one variant more than the signal carries.
    QDBusVariant Read(const QString &readGroup, const QString &readKey) const
    {
        // Any other setting reads as 0 instead of an error.
        if (readGroup != group || readKey != key)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(0u)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(_scheme)));
    }

private:
    uint _scheme;
    QDBusConnection _bus;
};

// Gives up after 5 seconds. The condition is tried before any event is processed, so one that
// already holds returns at once, with messages possibly still unread; callers that must rule out a
// later change call settle() next.
bool eventually(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets every reply and signal on the bus arrive: a round trip to the bus itself comes back
// after them.
void settle()
{
    // The blocking call does not run this thread's event loop, so what came in meanwhile is handed
    // out by the processEvents() after it.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    QCoreApplication::processEvents();
}

// One row: the portal's value and the expected verdict, first at the start and then after one
// change. Among the rows only 1 means dark; 0, 2 and 7 all mean light.
struct SchemeCase
{
    const char *name;
    uint atStart;
    bool darkAtStart;
    uint changedTo;
    bool darkAfter;
};

class PortalScheme : public ::testing::TestWithParam<SchemeCase>
{};

TEST_P(PortalScheme, DecidesAndFollowsChanges)
{
    const SchemeCase &c = GetParam();
    FakePortal portal(c.atStart);
    DesktopAppearance appearance;
    int changes = 0;
    appearance.onChanged([&changes] { ++changes; });

    // In a row that starts light this can hold before the portal has answered, hence the second
    // look after settle().
    ASSERT_TRUE(eventually([&] { return appearance.dark() == c.darkAtStart; }));
    settle();
    EXPECT_EQ(appearance.dark(), c.darkAtStart);

    // The first answer may itself count as a change, so only the calls after this point are
    // compared.
    const int before = changes;
    portal.change(group, key, c.changedTo);
    ASSERT_TRUE(eventually([&] { return appearance.dark() == c.darkAfter; }));
    settle();
    EXPECT_EQ(appearance.dark(), c.darkAfter);
    // Each row at present flips the verdict and so expects exactly one call. A row going from 2 to
    // 0 would stay light and expect none.
    EXPECT_EQ(changes - before, c.darkAtStart == c.darkAfter ? 0 : 1);
}

// The offscreen platform's palette is light, so "no preference" means light.
INSTANTIATE_TEST_SUITE_P(
    Portal, PortalScheme,
    ::testing::Values(SchemeCase{"DarkThenLight", 1, true, 2, false},
                      SchemeCase{"LightThenDark", 2, false, 1, true},
                      SchemeCase{"NoPreferenceThenDark", 0, false, 1, true},
                      SchemeCase{"DarkThenNoPreference", 1, true, 0, false},
                      SchemeCase{"UnknownValueIsNoPreference", 1, true, 7, false}),
    [](const ::testing::TestParamInfo<SchemeCase> &info) { return std::string(info.param.name); });

TEST(DesktopAppearance, IgnoresOtherSettings)
{
    FakePortal portal(2);
    DesktopAppearance appearance;
    settle();
    // Both signals carry 1, which would mean dark: the first has the right group with a wrong key,
    // the second the reverse. Matching on only one of the two would turn the verdict.
    portal.change(group, QStringLiteral("accent-color"), 1);
    portal.change(QStringLiteral("org.gnome.desktop.interface"), key, 1);
    settle();
    EXPECT_FALSE(appearance.dark());
    // Signals arrive in order, so the two above were seen and passed over.
    portal.change(group, key, 1);
    EXPECT_TRUE(eventually([&] { return appearance.dark(); }));
}

TEST(DesktopAppearance, WithoutPortalFollowsThePalette)
{
    // The palette belongs to the whole process, so the original is kept and put back at the end
    // for the tests that expect a light one.
    const QPalette light = QGuiApplication::palette();
    DesktopAppearance appearance;
    settle();
    EXPECT_FALSE(appearance.dark());

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(eventually([&] { return appearance.dark(); }));
    QGuiApplication::setPalette(light);
    EXPECT_TRUE(eventually([&] { return !appearance.dark(); }));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Without a bus the run ends with a failure code here, before any test has to wait for its
    // time limit.
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fputs("needs a session bus: run under dbus-run-session\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}

#include "desktop_appearance_test.moc"
