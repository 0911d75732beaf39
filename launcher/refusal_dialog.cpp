#include "refusal_dialog.h"

#include "bundled_image.h"
#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace tarnel::launcher {

void tellRefusal(const QString &sentence, const QuitOnSignal &signalQuit)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(sentence));
    std::fflush(stderr);
    if (::isatty(STDERR_FILENO) != 0)
        return;
    // As the main window draws: the software renderer, which loads no GL driver for a dialog
    // that lives a moment. A renderer named in the environment still wins.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
        qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The main window sets the program's icon after its first frame, which a refused start never
    // reaches.
    QGuiApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(readBundledImage(QStringLiteral("logo.png")))));
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/TarnelLauncher/RefusalWindow.qml")));
    const std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("sentence"), sentence},
         {QStringLiteral("okText"),
          QCoreApplication::translate("tarnel::launcher::RefusalDialog", "OK")},
         {QStringLiteral("title"), QGuiApplication::applicationName()}}));
    auto *const window = qobject_cast<QQuickWindow *>(made.get());
    if (window == nullptr)
        return;
    QEventLoop loop;
    QObject::connect(window, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible)
            loop.quit();
    });
    // The application's quit() does nothing before its own loop has run.
    QObject::connect(&signalQuit, &QuitOnSignal::received, &loop, &QEventLoop::quit);
    window->show();
    window->requestActivate();
    loop.exec();
}

} // namespace tarnel::launcher
