#include "screen_maker.h"

#include "app_context.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QtDebug>

namespace tarnel {

class ScreenMaker::Incubator : public QQmlIncubator
{
public:
    Incubator(ScreenMaker &maker, IncubationMode mode) : QQmlIncubator(mode), _maker(maker) {}

protected:
    // In the window already, so that its lists lay out, but not drawn.
    void setInitialState(QObject *object) override
    {
        auto *const item = qobject_cast<QQuickItem *>(object);
        QQuickItem *const view = _maker._view;
        if (item == nullptr || view == nullptr)
            return;
        item->setParent(view);
        item->setVisible(false);
        item->setParentItem(view);
        item->setSize(view->size());
    }

    void statusChanged(Status status) override
    {
        if (status == Ready || status == Error) {
            // Not from inside the incubation, which still uses this incubator.
            QMetaObject::invokeMethod(&_maker, &ScreenMaker::incubated, Qt::QueuedConnection);
        }
    }

private:
    ScreenMaker &_maker;
};

ScreenMaker::ScreenMaker(QObject *parent) : ContextElement(parent) {}

ScreenMaker::~ScreenMaker()
{
    drop();
}

void ScreenMaker::componentComplete()
{
    if (_context != nullptr)
        connect(_context, &AppContext::locked, this, &ScreenMaker::drop);
}

void ScreenMaker::setSource(const QUrl &source)
{
    if (_source == source)
        return;
    _source = source;
    _component.reset();
    emit sourceChanged();
}

void ScreenMaker::make(QQuickItem *view)
{
    QQmlEngine *const engine = qmlEngine(this);
    if (busy() || view == nullptr || engine == nullptr)
        return;
    setView(view);
    if (!_component) {
        // Compiled off the UI thread where the engine can.
        _component = std::make_unique<QQmlComponent>(engine, _source, QQmlComponent::Asynchronous);
    }
    if (!_component->isLoading()) {
        incubate();
        return;
    }
    connect(_component.get(), &QQmlComponent::statusChanged, this,
            [this](QQmlComponent::Status status) {
                if (status != QQmlComponent::Loading && busy())
                    incubate();
            });
}

void ScreenMaker::incubate()
{
    if (_component->isError()) {
        qWarning().noquote() << _component->errorString();
        drop();
        return;
    }
    QQmlEngine *const engine = qmlEngine(this);
    QQmlContext *context = qmlContext(_view);
    if (context == nullptr)
        context = engine->rootContext();
    // Without a window to pace it, an engine never goes on with an asynchronous incubation.
    const auto mode = engine->incubationController() != nullptr ? QQmlIncubator::Asynchronous
                                                                : QQmlIncubator::Synchronous;
    _incubator = std::make_unique<Incubator>(*this, mode);
    _component->create(*_incubator, context);
}

void ScreenMaker::incubated()
{
    if (!_incubator || !busy())
        return;
    if (_incubator->isError()) {
        for (const QQmlError &error : _incubator->errors())
            qWarning().noquote() << error.toString();
        drop();
        return;
    }
    _screen = qobject_cast<QQuickItem *>(_incubator->object());
    if (_screen == nullptr) {
        delete _incubator->object();
        drop();
        return;
    }
    QQuickWindow *const window = _screen->window();
    if (window == nullptr) {
        laidOut();
        return;
    }
    // The frame after its first reading: its lists make their first rows there, out of sight.
    _frame = connect(window, &QQuickWindow::frameSwapped, this, &ScreenMaker::laidOut,
                     Qt::QueuedConnection);
    window->update();
}

void ScreenMaker::laidOut()
{
    disconnect(_frame);
    QQuickItem *const screen = _screen;
    _screen = nullptr;
    _incubator.reset();
    if (screen == nullptr)
        return;
    // The view sizes and shows what it is given, and gives it back to this parent when done
    // with it: then it goes.
    // Shown before it leaves the view, so that it is never out of sight in between.
    screen->setVisible(true);
    screen->setParentItem(nullptr);
    screen->resetWidth();
    screen->resetHeight();
    connect(screen, &QQuickItem::parentChanged, screen, [screen](const QQuickItem *parent) {
        if (parent == nullptr)
            screen->deleteLater();
    });
    setView(nullptr);
    emit made(screen);
}

void ScreenMaker::drop()
{
    disconnect(_frame);
    // A screen half made goes with its incubator.
    _incubator.reset();
    delete _screen.data();
    setView(nullptr);
}

void ScreenMaker::setView(QQuickItem *view)
{
    const bool wasBusy = busy();
    _view = view;
    if (busy() != wasBusy)
        emit busyChanged();
}

} // namespace tarnel
