#include "fake_services.h"
#include "main.h"
#include "support/printers.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

using namespace tarnel;

namespace {

// What the user is told as the PIN screen opens, for each answer to what the machine offers: a
// machine without a check gets the red alert, once; every other answer opens quietly.
TEST(PinScreen, OnlyAMachineWithoutACheckGetsTheAlert)
{
    const QStringList alerted{
        QStringLiteral("alert: Unable to use authenticate. Unable to get storage.")};
    const std::tuple<const char *, std::optional<CanAuthenticate>, QStringList> cases[] = {
        {"success", CanAuthenticate::Success, {}},
        {"no hardware", CanAuthenticate::NoHardware, {}},
        {"no finger enrolled", CanAuthenticate::NoBiometricsEnrolled, {}},
        {"unsupported", CanAuthenticate::Unsupported, alerted},
        {"no known answer", std::nullopt, {}},
    };
    for (const auto &[name, answer, told] : cases) {
        test::FakeServices fakes;
        fakes.biometrics->answer = answer;
        QQmlEngine engine;
        install(engine, fakes.services());
        QQmlComponent component(&engine);
        component.setData("import App\nPinScreen {}\n", QUrl(QStringLiteral("qrc:/PinTest.qml")));
        const std::unique_ptr<QObject> screen(component.create());
        ASSERT_NE(screen, nullptr) << component.errorString().toStdString();
        EXPECT_EQ(fakes.notifier->notices, told) << name;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
