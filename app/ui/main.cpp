#include "main.h"

#include "app_context.h"
#include "bundled_image.h"
#include "hidden_field_accessible.h"
#include "qml_context.h"
#include "qr_image.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <system_error>

// The module is linked in, not loaded: its plugin is registered here, with the routine that
// installs it.
Q_IMPORT_QML_PLUGIN(AppPlugin)

namespace tarnel {

namespace {

const char *const kRootUrl = "qrc:/App/MyApp.qml";

// What the engine needs before its loader thread reads the first import.
void prepare(QQmlEngine &engine)
{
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

} // namespace

void install(QQmlEngine &engine, PlatformServices services)
{
    prepare(engine);
    new AppContext(std::move(services), &engine);
}

MainStart::MainStart(QQmlApplicationEngine &engine) : _engine(engine)
{
    // Fontconfig's files are read on a thread of their own (the font database is thread-safe)
    // while the QML compiles; the first text waits for them only if they are not read yet.
    try {
        _fonts = std::jthread([] { (void)QFontDatabase::families(); });
    } catch (const std::system_error &) {
        // The first text reads them.
    }
    prepare(_engine);
    _compile = std::make_unique<QQmlComponent>(&_engine, QUrl(QString::fromLatin1(kRootUrl)),
                                               QQmlComponent::Asynchronous);
}

MainStart::~MainStart() = default;

bool MainStart::finish(PlatformServices services)
{
    new AppContext(std::move(services), &_engine);
    // Finds the compile begun above and waits for its end, without turning the event loop.
    _engine.load(QUrl(QString::fromLatin1(kRootUrl)));
    _compile.reset();
    return !_engine.rootObjects().isEmpty();
}

bool main(QQmlApplicationEngine &engine, PlatformServices services)
{
    return MainStart(engine).finish(std::move(services));
}

void handOver(const QQmlEngine &engine, HandOver request)
{
    if (AppContext *const context = installedContext(&engine))
        context->handOver(std::move(request));
}

} // namespace tarnel
