#pragma once

#include <QPoint>
#include <QRasterWindow>
#include <QString>
#include <QTimer>

namespace tarnel::launcher {

// The tool tip of an X11 tray icon, drawn as the desktop's tool tips are: it shows once the
// pointer has rested on the icon a moment, below and right of the pointer, and goes when the
// pointer leaves or presses.
class TrayToolTip final : public QRasterWindow
{
    Q_OBJECT

public:
    explicit TrayToolTip(QString text);

    // The pointer came onto the icon, or moved on it.
    void pointerAt(QPoint globalPosition);
    // The pointer left the icon or pressed on it.
    void dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void appear();

    QString _text;
    QPoint _pointer;
    QTimer _delay;
};

} // namespace tarnel::launcher
