#include "tray_tool_tip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace tarnel::launcher {

namespace {

// How long the pointer rests before the tip shows, and where it shows from the pointer: as the
// desktop's tool tips.
constexpr int kDelayMs = 700;
constexpr QPoint kOffset{2, 16};
constexpr int kPadding = 4;
const QColor kBase{0xff, 0xff, 0xdc};

} // namespace

TrayToolTip::TrayToolTip(QString text) : _text(std::move(text))
{
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    _delay.setSingleShot(true);
    _delay.setInterval(kDelayMs);
    connect(&_delay, &QTimer::timeout, this, &TrayToolTip::appear);
}

void TrayToolTip::pointerAt(QPoint globalPosition)
{
    _pointer = globalPosition;
    if (!isVisible())
        _delay.start();
}

void TrayToolTip::dismiss()
{
    _delay.stop();
    hide();
}

void TrayToolTip::appear()
{
    const QFontMetrics metrics(QGuiApplication::font());
    const QSize size = metrics.size(Qt::TextSingleLine, _text) + QSize(2, 2) * kPadding;
    QScreen *screen = QGuiApplication::screenAt(_pointer);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    QPoint at = _pointer + kOffset;
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    if (at.y() + size.height() > area.bottom() + 1)
        at.setY(_pointer.y() - size.height() - 4);
    setScreen(screen);
    setGeometry(QRect(at, size));
    show();
    update();
}

void TrayToolTip::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QRect frame(QPoint(0, 0), size());
    painter.fillRect(frame, kBase);
    painter.setPen(QColor(0x76, 0x76, 0x76));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.setFont(QGuiApplication::font());
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, _text);
}

} // namespace tarnel::launcher
