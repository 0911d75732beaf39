#include "fake_services.h"
#include "main.h"
#include "test_types.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// Every C++ type of the QML module, and of the test host's types, needs the context that the
// library installs into an engine. Made by an engine without one, it says which type it is and
// stays harmless; made by an installed engine, it finds the context while the engine makes it.
class ContextTest : public QObject
{
    Q_OBJECT

private:
    static void addRows()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<bool>("singleton");
        const auto element = [](const char *type, const char *calls) {
            QTest::newRow(type) << QString::fromLatin1(type) << QString::fromLatin1(calls) << false;
        };
        element("HomeScreen", "copy(0); remove('x'); add('JBSWY3DPEHPK3PXP', 'a', 'b')");
        element("OptionScreen", "backupExport(''); exportToCloud(storedCloudSettings(), 'e');"
                                "dataDelete(); removeAllData()");
        // The refused link raises a notice.
        element("QrImport",
                "addChosen(); linkFields('otpauth://hotp/a?secret=JBSWY3DPEHPK3PXP&counter=1')");
        element("MyLocalStorage",
                "setEncodePass('x'); setEnableBio(); clearAll(); getEncodePass(); ready");
        element("Crypto", "encrypt('a', 'b'); decrypt('a', 'b', true); setupPasswordPin('1')");
        element("PinScreen", "registerPin('1', '1'); login('1'); readBio(); ready");
        for (const char *type :
             {"Notify", "Theme", "Session", "UI", "PasswordSingleton", "BiometricPrompt"})
            QTest::newRow(type) << QString::fromLatin1(type) << QString() << true;
    }

    static QByteArray source(const QString &type, const QString &calls, bool singleton)
    {
        if (singleton)
            return QStringLiteral("import QtQml\nimport App\nimport TestSupport\nQtObject { "
                                  "property var use: %1 }")
                .arg(type)
                .toUtf8();
        return QStringLiteral("import QtQml\nimport App\nimport TestSupport\n%1 { "
                              "Component.onCompleted: { %2 } }")
            .arg(type, calls)
            .toUtf8();
    }

    static std::unique_ptr<QObject> make(QQmlEngine &engine, const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/context_test/Made.qml")));
        if (component.isError())
            qWarning() << component.errors();
        return std::unique_ptr<QObject>(component.create());
    }

private slots:
    static void initTestCase() { registerTestTypes(); }

    void outsideAContextWarnsWithTheTypeName_data() { addRows(); }

    void outsideAContextWarnsWithTheTypeName()
    {
        QFETCH(QString, type);
        QFETCH(QString, calls);
        QFETCH(bool, singleton);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(type + QStringLiteral(" created outside an application context")));
        const std::unique_ptr<QObject> made = make(engine, source(type, calls, singleton));
        // An element is still made, and its operations do nothing; a singleton is refused.
        if (!singleton)
            QVERIFY(made != nullptr);
    }

    void insideAContextFindsIt_data() { addRows(); }

    void insideAContextFindsIt()
    {
        QFETCH(QString, type);
        QFETCH(bool, singleton);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("outside an application context")));
        const tarnel::test::FakeServices fakes;
        QQmlEngine engine;
        tarnel::install(engine, fakes.services());
        const std::unique_ptr<QObject> made = make(engine, source(type, QString(), singleton));
        QVERIFY(made != nullptr);
    }
};

QTEST_MAIN(ContextTest)

#include "context_test.moc"
