#include "app_delegate.h"
#include "main_window.h"
#include "platform/documents_directory.h"
#include "single_instance.h"

#include <QApplication>
#include <QIcon>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    using namespace tarnel::launcher;

    // A crash must not leave the PIN and the decrypted accounts in a core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnel Auth"));
    QApplication::setOrganizationName(QStringLiteral("Tarnel"));
    QApplication::setDesktopFileName(QStringLiteral("tarnel-auth"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/App/images/logo.png")));

    // Decided before anything touches the data directory.
    const tarnel::FixedDocumentsDirectory data(tarnel::defaultDocumentsPath());
    SingleInstance instance(
        SingleInstance::socketPathFor(data.path(), SingleInstance::runtimeDirectory()));
    if (!instance.claim())
        return 0;

    MainWindow mainWindow;
    if (!mainWindow.load())
        return 1;
    AppDelegate delegate(mainWindow);
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::bringForward);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
