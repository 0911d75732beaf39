#include "tray_menu_popup.h"

#include "tray_menu.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>

namespace tarnel::launcher {

namespace {

QVariantList entriesOf(const TrayMenu &menu)
{
    QVariantList entries;
    for (const TrayMenu::Entry &entry : menu.entries()) {
        entries.append(QVariantMap{{QStringLiteral("text"), entry.text},
                                   {QStringLiteral("checkable"), entry.checkable},
                                   {QStringLiteral("checked"), entry.checked}});
    }
    return entries;
}

// As the desktop's menus open: the top left corner at the pointer, moved in to stay on the screen.
QPoint placed(QPoint at, QSize size, const QRect &screen)
{
    int x = at.x();
    int y = at.y();
    if (x + size.width() > screen.right() + 1)
        x = screen.right() + 1 - size.width();
    if (y + size.height() > screen.bottom() + 1)
        y = at.y() - size.height();
    return {std::max(x, screen.left()), std::max(y, screen.top())};
}

} // namespace

TrayMenuPopup::TrayMenuPopup(TrayMenu &menu, QQmlEngine &engine, QObject *parent)
    : QObject(parent), _menu(menu), _engine(engine)
{}

TrayMenuPopup::~TrayMenuPopup()
{
    delete _window;
}

bool TrayMenuPopup::build()
{
    if (_window)
        return true;
    QQmlComponent component(&_engine,
                            QUrl(QStringLiteral("qrc:/TarnelLauncher/TrayMenuPopup.qml")));
    QObject *const made = component.createWithInitialProperties(
        {{QStringLiteral("entries"), entriesOf(_menu)}, {QStringLiteral("visible"), false}});
    _window = qobject_cast<QQuickWindow *>(made);
    if (!_window) {
        delete made;
        std::fprintf(stderr, "%s\n", qUtf8Printable(component.errorString()));
        return false;
    }
    connect(_window, SIGNAL(picked(int)), this, SLOT(onPicked(int)));
    connect(_window, SIGNAL(dismissed()), this, SLOT(close()));
    return true;
}

void TrayMenuPopup::open(QPoint globalPosition)
{
    if (!build())
        return;
    _window->setProperty("entries", entriesOf(_menu));
    _window->setProperty("current", -1);
    QScreen *screen = QGuiApplication::screenAt(globalPosition);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    _window->setScreen(screen);
    _window->setPosition(placed(globalPosition, _window->size(), screen->geometry()));
    _window->show();
    _window->raise();
    _window->requestActivate();
    // A press anywhere comes here, so one outside the menu closes it.
    _window->setMouseGrabEnabled(true);
    _window->setKeyboardGrabEnabled(true);
    _window->installEventFilter(this);
}

void TrayMenuPopup::close()
{
    if (!_window || !_window->isVisible())
        return;
    _window->removeEventFilter(this);
    _window->setKeyboardGrabEnabled(false);
    _window->setMouseGrabEnabled(false);
    _window->hide();
}

bool TrayMenuPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *const press = static_cast<QMouseEvent *>(event);
            if (!QRectF(QPointF(0, 0), _window->size()).contains(press->position())) {
                close();
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            close();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayMenuPopup::onPicked(int index)
{
    close();
    _menu.pick(index);
}

} // namespace tarnel::launcher
