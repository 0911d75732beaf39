#include "app_delegate.h"
#include "bundled_image.h"
#include "command_line.h"
#include "documents_directory.h"
#include "main_window.h"
#include "quit_on_signal.h"
#include "refusal_dialog.h"
#include "single_instance.h"
#include "translations.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QQuickWindow>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

tarnel::HandOver handOverOf(const tarnel::launcher::StartRequest &request)
{
    using Kind = tarnel::launcher::StartRequest::Kind;
    return {request.kind == Kind::Import ? tarnel::HandOver::Kind::File
                                         : tarnel::HandOver::Kind::Link,
            request.value};
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace tarnel::launcher;

    // A crash must not leave the PIN and the decrypted accounts in a core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    // Before any Qt application: --help and --version need no display and touch no files.
    // --hidden needs nothing more: with a tray the program starts as its icon alone, and
    // without one its window must show, or nothing could end it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = CommandLine::parse(arguments, QStringLiteral(TARNEL_VERSION));
    switch (command.action) {
    case CommandLine::Action::Run:
        break;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(qUtf8Printable(command.text), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fputs(qUtf8Printable(command.text), stderr);
        return 2;
    }

    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tarnel Auth"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TARNEL_VERSION));
    QGuiApplication::setOrganizationName(QStringLiteral("Tarnel"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TARNEL_APP_ID));
    // Its root compiles off the main thread from here on, while the start goes on.
    MainWindow mainWindow;
    // Texts in the user's language when one is installed; numbers and dates stay en_US.
    installTranslation(QLocale::system().uiLanguages(), installedTranslationsFolder());

    // A session that ends, a Ctrl+C, a kill: as Quit (a refusal's dialog closes).
    const QuitOnSignal signalQuit;
    // Qt's raster engine splits a large blend (the PIN panel's faint picture) over the global
    // pool: as many threads as cores, each with its stack, for a few hundred microseconds of
    // work. One does it.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    // Decided before anything touches the data directory.
    const tarnel::FixedDocumentsDirectory data(tarnel::defaultDocumentsPath());
    SingleInstance instance(data.path(), SingleInstance::runtimeDirectory());
    switch (instance.claim(command.request)) {
    case SingleInstance::Outcome::Running:
        break;
    case SingleInstance::Outcome::BroughtForward:
        return 0;
    case SingleInstance::Outcome::NoAnswer:
    case SingleInstance::Outcome::NotTaken:
    case SingleInstance::Outcome::NoLock:
        tellRefusal(instance.refusal(), signalQuit);
        return 1;
    }
    // Another copy runs on the folder now: any write of ours would go over its files, and Quit
    // would write what waits.
    QObject::connect(&instance, &SingleInstance::folderTaken, &instance, [&instance] {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(SingleInstance::folderTakenText(instance.folder())));
        std::fflush(stderr);
        std::_Exit(1);
    });

    if (!mainWindow.load())
        return 1;
    // Decoding the logo takes a millisecond that the first frame need not wait for; the desktop
    // picks the icon up when it is set.
    QObject::connect(
        mainWindow.window(), &QQuickWindow::frameSwapped, &application,
        [] {
            QGuiApplication::setWindowIcon(
                QIcon(QPixmap::fromImage(tarnel::readBundledImage(QStringLiteral("logo.png")))));
        },
        Qt::SingleShotConnection);
    AppDelegate delegate(mainWindow);
    QObject::connect(
        &instance, &SingleInstance::handOverRequested, &delegate,
        [&mainWindow](const StartRequest &request) { mainWindow.handOver(handOverOf(request)); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::bringForward);
    delegate.applicationDidFinishLaunching();
    // A file or link of this start's own waits for the PIN like one handed over later.
    if (command.request.kind != StartRequest::Kind::Show) {
        mainWindow.handOver(handOverOf(command.request));
        delegate.bringForward();
    }
    return QGuiApplication::exec();
}
