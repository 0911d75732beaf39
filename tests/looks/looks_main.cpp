// Draws the shell's controls, a notice and both dialogs in the real root window, in the theme
// given on the command line, and saves one picture per stage. Run under a real display (Xvfb):
// the offscreen platform leaves some Material backgrounds undrawn.
#include "app_context.h"
#include "fake_services.h"
#include "main.h"
#include "qml_context.h"
#include "test_types.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdio>

namespace {

// What the driver page calls: shoot() saves the window as it is now.
class Looks : public QObject
{
    Q_OBJECT

public:
    Looks(QString folder, QString theme) : _folder(std::move(folder)), _theme(std::move(theme)) {}

    // background, when valid, is the colour the window's left margin must show.
    Q_INVOKABLE bool shoot(QQuickWindow *window, const QString &stage, const QVariant &expected)
    {
        const QImage image = window->grabWindow();
        const QColor background = expected.value<QColor>();
        if (expected.isValid() && !image.isNull()) {
            const QColor margin = image.pixelColor(2, image.height() / 3);
            if (margin != background) {
                QTextStream(stderr) << stage << ": margin is " << margin.name() << ", not "
                                    << background.name() << '\n';
                _failed = true;
            }
        }
        const QString path = _folder + QStringLiteral("/%1-%2.png").arg(_theme, stage);
        if (image.isNull() || !image.save(path)) {
            _failed = true;
            return false;
        }
        QTextStream(stdout) << path << '\n';
        return true;
    }

    Q_INVOKABLE void fail(const QString &why)
    {
        QTextStream(stderr) << why << '\n';
        _failed = true;
    }

    [[nodiscard]] bool failed() const { return _failed; }

    // What the system says of its clock, and what a server measured of it.
    void follow(const tarnel::test::FakeServices &fakes, const QQmlEngine *engine)
    {
        _clockSync = fakes.clockSync;
        _clipboard = fakes.clipboard;
        _engine = engine;
    }
    // What the program finds on the clipboard, as another program's copy would leave it.
    Q_INVOKABLE void putOnClipboard(const QString &text) { _clipboard->held = text; }
    Q_INVOKABLE void setClockSynchronised(bool synchronised) { _clockSync->set(synchronised); }
    Q_INVOKABLE void reportServerOffset(int seconds)
    {
        if (tarnel::AppContext *const context = tarnel::installedContext(_engine))
            context->clockCheck().reportServerOffset(seconds);
    }

private:
    std::shared_ptr<tarnel::test::FakeClockSync> _clockSync;
    std::shared_ptr<tarnel::test::FakeClipboard> _clipboard;
    const QQmlEngine *_engine = nullptr;
    QString _folder;
    QString _theme;
    bool _failed = false;
};

// Notices here run on real time, so they come and go as in the program.
class WallClock final : public tarnel::Clock
{
public:
    [[nodiscard]] qint64 nowMicros() const override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 4 ||
        (arguments[1] != QStringLiteral("light") && arguments[1] != QStringLiteral("dark"))) {
        std::fputs("usage: tarnel_looks light|dark DRIVER.qml OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString theme = arguments[1];
    QDir().mkpath(arguments[3]);

    tarnel::test::FakeServices fakes;
    fakes.appearance->setDark(theme == QStringLiteral("dark"));
    Looks looks(arguments[3], theme);

    QQmlApplicationEngine engine;
    tarnel::PlatformServices services = fakes.services();
    services.clock = std::make_shared<WallClock>();
    tarnel::install(engine, std::move(services));
    looks.follow(fakes, &engine);
    registerTestTypes();
    qmlRegisterSingletonInstance("Looks", 1, 0, "Looks", &looks);
    engine.load(QUrl::fromLocalFile(arguments[2]));
    if (engine.rootObjects().isEmpty())
        return 1;
    // A driver that stops half way must not hang the test run.
    QTimer::singleShot(30'000, &application, [&looks] {
        looks.fail(QStringLiteral("the driver did not finish"));
        QGuiApplication::exit(1);
    });
    const int result = QGuiApplication::exec();
    return looks.failed() ? 1 : result;
}

#include "looks_main.moc"
