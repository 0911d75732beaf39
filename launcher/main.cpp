#include "app_delegate.h"
#include "main_window.h"
#include "platform/documents_directory.h"
#include "single_instance.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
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
    SingleInstance instance(data.path(), SingleInstance::runtimeDirectory());
    switch (instance.claim()) {
    case SingleInstance::Outcome::Running:
        break;
    case SingleInstance::Outcome::BroughtForward:
        return 0;
    case SingleInstance::Outcome::NoAnswer:
    case SingleInstance::Outcome::NoLock:
        std::fprintf(stderr, "%s\n", qUtf8Printable(instance.refusal()));
        return 1;
    }

    MainWindow mainWindow;
    if (!mainWindow.load())
        return 1;
    AppDelegate delegate(mainWindow);
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::bringForward);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
