#include "main.h"

#include "app_context.h"
#include "bundled_image.h"
#include "hidden_field_accessible.h"
#include "qml_context.h"
#include "qr_image.h"

#include <QImageReader>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

// The module is linked in, not loaded: its plugin is registered here, with the routine that
// installs it.
Q_IMPORT_QML_PLUGIN(AppPlugin)

namespace tarnel {

void install(QQmlEngine &engine, PlatformServices services)
{
    new AppContext(std::move(services), &engine);
    // The module's qmldir and QML files live in the library's resources.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QString::fromLatin1(BundledImageProvider::kName),
                            new BundledImageProvider);
    // The style is fixed once per process, before the first engine loads any control.
    if (QQuickStyle::name().isEmpty())
        QQuickStyle::setStyle(QStringLiteral("Material"));
    // A small, mostly still window: the software renderer repaints only what changed (the
    // countdown) and loads no GL driver, which saves memory and wake-up time all day in the tray.
    // A renderer named in the environment still wins. Chosen once per process, before any window.
    [[maybe_unused]] static const bool rendererChosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
            qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    [[maybe_unused]] static const bool hiddenFieldsMasked = [] {
        installHiddenFieldAccessible();
        return true;
    }();
    // Pictures are decoded on worker threads too: their bound is set before any of them starts.
    QImageReader::setAllocationLimit(kImageAllocationLimitMiB);
    // The program speaks English (United States) only.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

bool main(QQmlApplicationEngine &engine, PlatformServices services)
{
    install(engine, std::move(services));
    engine.load(QUrl(QStringLiteral("qrc:/App/MyApp.qml")));
    return !engine.rootObjects().isEmpty();
}

void handOver(const QQmlEngine &engine, HandOver request)
{
    if (AppContext *const context = installedContext(&engine))
        context->handOver(std::move(request));
}

} // namespace tarnel
