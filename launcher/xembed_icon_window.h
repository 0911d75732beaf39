#pragma once

#include "tray_tool_tip.h"

#include <QIcon>
#include <QPoint>
#include <QRasterWindow>
#include <QRect>

namespace tarnel::launcher {

// The tray icon where the desktop has an X11 system tray (XEmbed) and no StatusNotifierItem
// host: a small window that the tray takes in, drawn with the icon.
class XEmbedIconWindow final : public QRasterWindow
{
    Q_OBJECT

public:
    XEmbedIconWindow(QIcon icon, const QString &toolTip);

    // Where the icon is on the screen, in global coordinates; empty before it is docked.
    [[nodiscard]] QRect globalGeometry() const;

signals:
    void clicked();
    void menuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QIcon _icon;
    TrayToolTip _toolTip;
};

} // namespace tarnel::launcher
