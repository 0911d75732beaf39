#include "main_window.h"

#include "main.h"
#include "register_generated_plugins.h"

#include <QQuickWindow>

namespace tarnel::launcher {

MainWindow::MainWindow() : _services(PlatformServices::system())
{
    // Nothing shows before the delegate has chosen between popover and ordinary window.
    _engine.setInitialProperties({{QStringLiteral("visible"), false}});
    _start = std::make_unique<tarnel::MainStart>(_engine);
}

MainWindow::~MainWindow() = default;

bool MainWindow::load()
{
    // The desktop's services connect while the root compiles.
    RegisterGeneratedPlugins(_services);
    const bool started = _start->finish(_services);
    _start.reset();
    if (!started)
        return false;
    _window = qobject_cast<QQuickWindow *>(_engine.rootObjects().constFirst());
    return _window != nullptr;
}

void MainWindow::handOver(HandOver request)
{
    tarnel::handOver(_engine, std::move(request));
}

} // namespace tarnel::launcher
