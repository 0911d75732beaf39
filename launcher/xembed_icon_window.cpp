#include "xembed_icon_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace tarnel::launcher {

namespace {

// The size trays expect of a docked icon before they resize it.
constexpr QSize kDockedSize{22, 22};

} // namespace

XEmbedIconWindow::XEmbedIconWindow(QIcon icon, const QString &toolTip)
    : _icon(std::move(icon)), _toolTip(toolTip)
{
    // Qt's X11 platform plugin docks a window of this name into the tray (System Tray Protocol:
    // the _NET_SYSTEM_TRAY_S<screen> owner, SYSTEM_TRAY_REQUEST_DOCK, _XEMBED_INFO) as it creates
    // it, and gives it the tray's visual and background.
    setObjectName(QStringLiteral("QSystemTrayIconSysWindow"));
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    setMinimumSize(kDockedSize);
    resize(kDockedSize);
}

QRect XEmbedIconWindow::globalGeometry() const
{
    if (handle() == nullptr)
        return {};
    return {mapToGlobal(QPoint(0, 0)), size()};
}

void XEmbedIconWindow::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    _icon.paint(&painter, QRect(QPoint(0, 0), size()));
}

void XEmbedIconWindow::mousePressEvent(QMouseEvent *event)
{
    _toolTip.dismiss();
    if (event->button() == Qt::LeftButton)
        emit clicked();
    else if (event->button() == Qt::RightButton)
        emit menuRequested(event->globalPosition().toPoint());
}

void XEmbedIconWindow::mouseMoveEvent(QMouseEvent *event)
{
    _toolTip.pointerAt(event->globalPosition().toPoint());
}

bool XEmbedIconWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        _toolTip.pointerAt(static_cast<QEnterEvent *>(event)->globalPosition().toPoint());
    else if (event->type() == QEvent::Leave)
        _toolTip.dismiss();
    return QRasterWindow::event(event);
}

} // namespace tarnel::launcher
